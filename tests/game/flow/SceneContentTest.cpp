// A headless start with the shipped screens: splash, loading, both scenes in, then the level entered
// behind the wipe, which opens.
#include <gtest/gtest.h>

#include "engine/assets/ContentLoader.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/UICamera.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameSettings.h"
#include "game/flow/GameStartup.h"
#include "game/screens/GameSave.h"
#include "game/screens/UserTracker.h"
#include "tests/common/TestEngine.h"
#include "toolkit/core/SingletonRegistry.h"
#include "toolkit/menus/MenuManager.h"
#include "toolkit/menus/SceneLoadingScreen.h"
#include "toolkit/menus/UnMaskTransition.h"
#include "toolkit/timing/TimeMachine.h"

namespace scene_content_test {

using namespace CorvaneTools::Menus;

// Starts the game in the constructor, so a test has only to step frames: 60 steps make one second
// of game time.
class SceneContentTest : public hr::test::EngineTest {
 protected:
  // The data path is set before the boot, so the save lands in the test's own folder. The load at
  // the end is asynchronous: the first scene comes in while the test steps.
  SceneContentTest() {
    hr::Application::SetPersistentDataPath(dataDir.Path());
    hr::InstallContentLoader(*engine);
    GameStartup::Boot(*engine);
    engine->Scenes().LoadSceneAsync(0, hr::LoadSceneMode::Single);
  }
  // A line that was never logged gives the number of lines, which is past every real index. An
  // absent line therefore compares as later than a logged one.
  size_t LineIndex(std::string_view text) const {
    const auto& lines = log.Lines();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].text == text) return i;
    return lines.size();
  }
};

TEST_F(SceneContentTest, SplashThenLoadingThenTheLevelOpensBehindTheWipe) {
  Step(45);
  auto* splash = hr::FindObjectOfType<SplashScreen>();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->splash->ActiveSelf());
  Step(75);  // 2 s: the splash is gone, the loading screen is up and filling
  EXPECT_EQ(hr::FindObjectOfType<SplashScreen>(true), nullptr);
  auto* loading = hr::FindObjectOfType<SceneLoadingScreen>();
  ASSERT_NE(loading, nullptr);
  EXPECT_GT(loading->progressBar->FillAmount(), 0.0f);
  EXPECT_EQ(LineIndex("ENTER LEVEL"), log.Lines().size());
  Step(180);

  const size_t menus = LineIndex("Scene Menus is loaded");
  const size_t level = LineIndex("Scene Level is loaded(active)");
  const size_t enter = LineIndex("ENTER LEVEL");
  ASSERT_LT(enter, log.Lines().size());
  EXPECT_LT(menus, level);
  EXPECT_LT(level, enter);
  EXPECT_EQ(hr::FindObjectOfType<SceneLoadingScreen>(true), nullptr);
  EXPECT_EQ(engine->Scenes().GetActiveScene()->Name(), "Level");
  UnMaskTransition* unmask = UnMaskTransition::Instance();
  ASSERT_NE(unmask, nullptr);
  EXPECT_EQ(unmask->CurrentState, UnMaskTransition::State::RestOut);
  EXPECT_FALSE(unmask->display->ActiveSelf());
  MenuManager* manager = MenuManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->MenusAsList().size(), MenuList::Fields().size() + 1) << "the list's screens and the settings";
  for (const auto& [field, member] : MenuList::Fields()) EXPECT_TRUE(manager->MenuList().*member) << field;
  EXPECT_FALSE(manager->IsBlocked());
}

// From the first splash frame until the level is entered, every drawn frame is covered by the
// splash or by the loading panel at full opacity: nothing of the bare clear colour shows between them.
TEST_F(SceneContentTest, TheSplashHandsOverToAnOpaqueLoadingScreen) {
  bool splashSeen = false, loadingSeen = false;
  for (int frame = 0; frame < 400; ++frame) {
    Step();
    if (LineIndex("ENTER LEVEL") < log.Lines().size()) break;  // the loading screen goes with it
    SplashScreen* splash = hr::FindObjectOfType<SplashScreen>(true);
    const bool splashUp = splash && splash->splash && splash->splash->ActiveInHierarchy();
    splashSeen = splashSeen || splashUp;
    if (!splashSeen || splashUp) continue;
    auto* loading = hr::FindObjectOfType<SceneLoadingScreen>(true);
    ASSERT_NE(loading, nullptr) << "frame " << frame;
    const float own = loading->GetComponent<CanvasGroup>()->Alpha();
    const float panel = loading->loadingScreenFader->GetComponent<CanvasGroup>()->Alpha();
    ASSERT_FLOAT_EQ(own * panel, 1.0f) << "frame " << frame << ": the loading screen lets the clear colour through";
    loadingSeen = true;
  }
  EXPECT_TRUE(splashSeen);
  EXPECT_TRUE(loadingSeen);
  EXPECT_LT(LineIndex("ENTER LEVEL"), log.Lines().size());
}

TEST_F(SceneContentTest, MenusAreDrawnThroughTheMenusSceneUiCamera) {
  // 5 s, the same total as the 45 + 105 + 150 steps of the test above, by which the level is
  // entered and the wipe is at rest.
  Step(300);
  hr::UICamera* ui = hr::UICamera::MainInstance();
  ASSERT_NE(ui, nullptr);
  ASSERT_NE(ui->Cam(), nullptr);
  EXPECT_EQ(ui->GetGameObject().GetScene()->Name(), "Menus");
  // It draws only when stacked, so it adds no scene pass of its own.
  EXPECT_EQ(ui->Cam()->renderType, hr::Camera::RenderType::Overlay);
  MenuManager* manager = MenuManager::Instance();
  ASSERT_NE(manager, nullptr);
  ASSERT_FALSE(manager->MenusAsList().empty());
  Menu* shown = manager->MenusAsList().front().Get();
  // Shown without waiting for an animation, so the canvas can be checked in the same frame.
  shown->ShowImmediately();
  auto* canvas = shown->GetGameObject().GetComponent<hr::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->GetRenderMode(), hr::Canvas::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas->WorldCamera(), ui->Cam());
}

}  // namespace scene_content_test
