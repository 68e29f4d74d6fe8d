// The screens built in code come out wired: what each component refers to exists and works.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "engine/assets/ContentLoader.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/JsonUtility.h"
#include "engine/ui/RectTransform.h"
#include "tests/common/SceneText.h"
#include "tests/common/TestEngine.h"
#include "toolkit/menus/ScreenBuilders.h"
#include "toolkit/menus/SeamedDisc.h"

namespace CorvaneTools::Menus::test {

// Builds menu screens in code or from scene text, steps the engine frame by frame, and checks that
// the references inside the screens lead to parts that respond. Building only leaves a screen in
// its resting, mostly hidden state; a call such as Show, In or ShowSplashScreenAndDo starts the
// change, and stepping carries it to its end. The checks therefore come in pairs, one before a
// call and one after enough frames for its duration. Later tests load the same components from
// JSON, where numeric ids stand in for the references.
class ScreenBuildersTest : public hr::test::EngineTest {};

TEST_F(ScreenBuildersTest, SplashShowsThenHides) {
  SplashScreen& splash = BuildSplashScreen();
  ASSERT_TRUE(splash.splash);
  EXPECT_FALSE(splash.splash->ActiveSelf());
  int ended = 0;
  splash.ShowSplashScreenAndDo([&] { ++ended; });
  // At 60 frames a second this looks in after half a second and then after 100 frames, about 1.67
  // s, so one check falls during the splash and the other after its end.
  Step(30);
  EXPECT_TRUE(splash.splash->ActiveSelf());
  Step(70);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(splash.splash->ActiveSelf());
}

// The ball is drawn over the canvas; all through its bounce it stays below the title's box.
TEST_F(ScreenBuildersTest, SplashBallNeverCoversTheTitle) {
  SplashScreen& splash = BuildSplashScreen();
  splash.ShowSplashScreenAndDo([] {});
  hr::GameObject* title = hr::GameObject::Find("Title");
  hr::GameObject* ball = hr::GameObject::Find("Ball");
  ASSERT_TRUE(title && ball);
  auto* disc = ball->GetComponent<SeamedDisc>();
  ASSERT_NE(disc, nullptr);
  // Starts far below the screen so that the last check means something: if the loop ran no frame,
  // highest would stay at -1e9 and the test would fail instead of passing without having compared
  // anything.
  float highest = -1e9f;
  // Stops when the splash hides itself, since the ball's place matters only while it is shown; 90
  // frames is the upper bound.
  for (int frame = 0; frame < 90 && splash.splash->ActiveSelf(); ++frame) {
    Step();
    hr::Vector3 corners[4];
    // The cast is to a reference, so a title without a RectTransform throws here instead of giving
    // a null pointer to read through.
    dynamic_cast<hr::RectTransform&>(title->GetTransform()).GetWorldCorners(corners);
    const SeamedDisc::Placement p = disc->Place();
    ASSERT_GT(p.radius, 0.0f);
    highest = std::max(highest, p.centre.y + p.radius);
    // Corner 0 is the bottom left, so its y is the lower edge of the title. The top of the ball is
    // its centre plus its radius, and half a unit is allowed for rounding.
    EXPECT_LE(p.centre.y + p.radius, corners[0].y + 0.5f) << "frame " << frame;
  }
  EXPECT_GT(highest, 0.0f) << "the ball was placed on screen";
}

TEST_F(ScreenBuildersTest, LoadingScreenStartsHiddenWithItsPartsWired) {
  SceneLoadingScreen& screen = BuildSceneLoadingScreen();
  ASSERT_TRUE(screen.transitionFader);
  ASSERT_TRUE(screen.loadingScreenFader);
  ASSERT_TRUE(screen.progressBar);
  EXPECT_FLOAT_EQ(screen.GetComponent<CanvasGroup>()->Alpha(), 0.0f);
  EXPECT_TRUE(screen.transitionFader->IsClear());
  EXPECT_TRUE(screen.loadingScreenFader->IsClear());
  // With smoothing off the value reaches the bar in the same call, so no frame has to be stepped
  // before reading it.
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
  // Closing shrinks the target to nothing, so the radius is compared with zero within a small
  // tolerance. The cover itself stays active until the opening has ended.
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
  // A show and a hide that have both run to their end must not leave the manager blocked.
  EXPECT_FALSE(manager.IsBlocked());
}

// A menu's body keeps inside the screen's safe area, and follows when the insets change.
TEST_F(ScreenBuildersTest, MenuBodiesKeepInsideTheSafeArea) {
  // The size is fixed before anything is built, because the expected corners below are worked out
  // from 1080 by 1920.
  hr::Screen::SetSize(1080, 1920);
  MenuManager& manager = BuildMenuManager({"ScoreMenu"});
  Menu* score = manager.GetMenu("ScoreMenu");
  ASSERT_TRUE(score && score->Body());
  score->Show();
  auto corners = [&] {
    hr::Vector3 c[4];
    dynamic_cast<hr::RectTransform&>(score->Body()->GetTransform()).GetWorldCorners(c);
    return std::pair(c[0], c[2]);  // bottom-left, top-right
  };
  // Lets the show finish first, so that the corners measured are those of the body at rest.
  Step(30);
  EXPECT_NEAR(corners().first.y, 0, 0.5f);
  EXPECT_NEAR(corners().second.y, 1920, 0.5f);
  // The order is top, bottom, left, right, as the checks show: the low corner becomes (10, 102)
  // and the high one (1080 - 20, 1920 - 132) = (1060, 1788). One frame is enough for the body to
  // follow.
  hr::Screen::SetSafeAreaInsets({132, 102, 10, 20});
  Step();
  const auto [low, high] = corners();
  EXPECT_NEAR(low.x, 10, 0.5f);
  EXPECT_NEAR(low.y, 102, 0.5f);
  EXPECT_NEAR(high.x, 1080 - 20, 0.5f);
  EXPECT_NEAR(high.y, 1920 - 132, 0.5f);
}

}  // namespace CorvaneTools::Menus::test

namespace CorvaneTools::Menus::test {

// The framework's screens can come from scene files: their fields and references load.
TEST_F(ScreenBuildersTest, ScreensLoadFromASceneFile) {
  // A ref gives the id of an object, and the type of the field decides what is taken from it:
  // splash receives object 2 itself, transformTarget the transform of object 5.
  const char* text = R"({"objects": [
    {"id": 1, "name": "SplashScreen", "components": [
      {"type": "SplashScreen", "fields": {"splash": {"ref": 2}, "splashDuration": 0.5}}],
     "children": [{"id": 2, "name": "Splash", "active": false}]},
    {"id": 3, "name": "UnMask", "components": [
      {"type": "UnMaskTransition", "fields": {"display": {"ref": 4}, "transformTarget": {"ref": 5},
                                              "scaleLimits": [0, 8], "inDuration": 0.1}}],
     "children": [{"id": 4, "name": "Cover", "children": [
       {"id": 5, "name": "Shape", "transform": {"type": "RectTransform"},
        "components": [{"type": "SeamedDisc", "fields": {"mode": "Cover", "fillColor": "#0F172A"}}]}]}]}
  ]})";
  hr::test::LoadSceneTextCleanly(text);
  auto* splash = hr::FindObjectOfType<SplashScreen>();
  ASSERT_NE(splash, nullptr);
  EXPECT_FLOAT_EQ(splash->splashDuration, 0.5f);
  ASSERT_TRUE(splash->splash);
  EXPECT_EQ(splash->splash->Name(), "Splash");
  UnMaskTransition* unmask = UnMaskTransition::Instance();
  ASSERT_NE(unmask, nullptr);
  EXPECT_EQ(unmask->scaleLimits, hr::Vector2(0, 8));
  // The text does not mark Cover as inactive, so it is the transition that hides its display on
  // loading.
  EXPECT_FALSE(unmask->display->ActiveSelf());
  unmask->In();
  // The loaded inDuration of 0.1 s is 6 frames, so 10 frames are past the end of the closing.
  Step(10);
  EXPECT_EQ(unmask->CurrentState, UnMaskTransition::State::RestIn);
  auto* disc = unmask->transformTarget->GetGameObject().GetComponent<SeamedDisc>();
  ASSERT_NE(disc, nullptr);
  EXPECT_EQ(disc->mode, SeamedDisc::Mode::Cover);
}

}  // namespace CorvaneTools::Menus::test

namespace CorvaneTools::Menus::test {

// A manager and its menus from a scene file: the menus register when the manager wakes, the shown one
// is up, and the menu list names them; the list goes through the JSON utility and back.
TEST_F(ScreenBuildersTest, MenuManagerAndMenusLoadFromASceneFile) {
  // Body refers to its own object twice, once for the rect transform and once for the canvas
  // group. FailMenu has neither a body nor showAtInit, which covers a menu left at its defaults.
  const char* text = R"({"objects": [
    {"id": 1, "name": "MenuManager", "components": [
      {"type": "MenuManager", "fields": {"menuList": {"scoreMenu": {"ref": 2}, "failMenu": {"ref": 4}}}}],
     "children": [
       {"id": 2, "name": "ScoreMenu", "transform": {"type": "RectTransform"}, "components": [
         {"type": "Menu", "fields": {"showAtInit": true, "body": {"ref": 3}, "InInvisibleList": true}}],
        "children": [{"id": 3, "name": "Body", "transform": {"type": "RectTransform"}, "components": [
          {"type": "CanvasGroup"},
          {"type": "Body", "fields": {"rectTransform": {"ref": 3}, "canvasGroup": {"ref": 3}}}]}]},
       {"id": 4, "name": "FailMenu", "transform": {"type": "RectTransform"}, "components": [{"type": "Menu"}]}]}
  ]})";
  hr::test::LoadSceneTextCleanly(text);
  MenuManager* manager = MenuManager::Instance();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->MenusAsList().size(), 2u);
  Menu* score = manager->MenuList().ScoreMenu();
  Menu* fail = manager->MenuList().FailMenu();
  ASSERT_NE(score, nullptr);
  ASSERT_NE(fail, nullptr);
  // No id is given in the fields; the menu answers with the name of its object.
  EXPECT_EQ(score->ID(), "ScoreMenu");
  EXPECT_TRUE(score->InInvisibleList);
  EXPECT_EQ(score->State(), Menu::States::Shown);
  ASSERT_NE(score->Body(), nullptr);
  EXPECT_NE(score->Body()->CanvasGroup(), nullptr);
  EXPECT_EQ(fail->State(), Menu::States::Hidden);
  EXPECT_FALSE(fail->GetGameObject().ActiveSelf());

  const std::string json = hr::JsonUtility::ToJson(manager->MenuList());
  Menus::MenuList copy;
  ASSERT_TRUE(hr::JsonUtility::FromJsonOverwrite(json, copy)) << json;
  // Pointers are compared, not contents: the JSON has to lead back to the same live menus, and an
  // entry that was empty has to come back as null without failing the read.
  EXPECT_EQ(copy.ScoreMenu(), score);
  EXPECT_EQ(copy.FailMenu(), fail);
  EXPECT_EQ(copy.VictoryMenu(), nullptr);
}

}  // namespace CorvaneTools::Menus::test
