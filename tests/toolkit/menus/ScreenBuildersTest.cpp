// The screens built in code come out wired: what each component refers to exists and works.
#include <gtest/gtest.h>

#include "tests/common/TestEngine.h"
#include "toolkit/menus/ScreenBuilders.h"
#include "toolkit/menus/SeamedDisc.h"

namespace CorvaneTools::Menus::test {

class ScreenBuildersTest : public hr::test::EngineTest {
 protected:
  ScreenBuildersTest() {
    MenuManager::ResetStatics();
    UnMaskTransition::ResetStatics();
  }
  ~ScreenBuildersTest() override {
    engine.reset();
    MenuManager::ResetStatics();
    UnMaskTransition::ResetStatics();
  }
};

TEST_F(ScreenBuildersTest, SplashShowsThenHides) {
  SplashScreen& splash = BuildSplashScreen();
  ASSERT_TRUE(splash.splash);
  EXPECT_FALSE(splash.splash->ActiveSelf());
  int ended = 0;
  splash.ShowSplashScreenAndDo([&] { ++ended; });
  Step(30);
  EXPECT_TRUE(splash.splash->ActiveSelf());
  Step(70);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(splash.splash->ActiveSelf());
}

TEST_F(ScreenBuildersTest, LoadingScreenStartsHiddenWithItsPartsWired) {
  SceneLoadingScreen& screen = BuildSceneLoadingScreen();
  ASSERT_TRUE(screen.transitionFader);
  ASSERT_TRUE(screen.loadingScreenFader);
  ASSERT_TRUE(screen.progressBar);
  EXPECT_FLOAT_EQ(screen.GetComponent<CanvasGroup>()->Alpha(), 0.0f);
  EXPECT_TRUE(screen.transitionFader->IsClear());
  EXPECT_TRUE(screen.loadingScreenFader->IsClear());
  screen.UpdateProgress(0.4f, false);
  EXPECT_FLOAT_EQ(screen.progressBar->FillAmount(), 0.4f);
}

TEST_F(ScreenBuildersTest, UnMaskClosesAndOpensItsCover) {
  UnMaskTransition& unmask = BuildUnMaskTransition();
  EXPECT_EQ(UnMaskTransition::Instance(), &unmask);
  EXPECT_FALSE(unmask.display->ActiveSelf());
  unmask.In();
  Step(30);
  EXPECT_EQ(unmask.CurrentState, UnMaskTransition::State::RestIn);
  auto* disc = unmask.transformTarget->GetGameObject().GetComponent<SeamedDisc>();
  ASSERT_NE(disc, nullptr);
  EXPECT_NEAR(disc->Place().radius, 0.0f, 1e-3f);
  unmask.Out();
  Step(60);
  EXPECT_EQ(unmask.CurrentState, UnMaskTransition::State::RestOut);
  EXPECT_FALSE(unmask.display->ActiveSelf());
}

TEST_F(ScreenBuildersTest, MenuManagerRegistersEveryNamedMenuHidden) {
  MenuManager& manager = BuildMenuManager({"ScoreMenu", "VictoryMenu"});
  ASSERT_EQ(manager.MenusAsList().size(), 2u);
  Menu* score = manager.GetMenu("ScoreMenu");
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->State(), Menu::States::Hidden);
  ASSERT_NE(score->Body(), nullptr);
  score->Show();
  Step(30);
  EXPECT_EQ(score->State(), Menu::States::Shown);
  EXPECT_FLOAT_EQ(score->Body()->CanvasGroup()->Alpha(), 1.0f);
  score->Hide();
  Step(30);
  EXPECT_EQ(score->State(), Menu::States::Hidden);
  EXPECT_FALSE(manager.IsBlocked());
}

}  // namespace CorvaneTools::Menus::test
