// Scene loading: progress mapping, activation at 0.9, the wait after completion, replacing a loaded
// copy, and loading several scenes at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

#include "engine/core/Time.h"
#include "tests/common/TestEngine.h"
#include "toolkit/levels/SceneLoader.h"

namespace CorvaneTools::LevelManager::test {

using Menus::SceneLoadingScreen;

// Provides two scenes that can be loaded, a host component for the loaders to run on and a record
// of load and unload events.
class SceneLoaderTest : public hr::test::EngineTest {
 protected:
  SceneLoaderTest() {
    // One builder per name (a second one is refused); a test makes Level fail through brokenLevel.
    for (const char* name : {"Menus", "Level"})
      engine->Scenes().RegisterBuilder(name, [this, name](hr::Scene&) {
        // The flag is read when the scene is built, not when the builder is registered, so a test
        // can still set it after this constructor has run.
        if (brokenLevel && std::string_view(name) == "Level") throw std::runtime_error("broken level");
        hr::GameObject::Create(std::string(name) + "Root");
      });
    hr::Scene& main = engine->Scenes().CreateScene("Main");
    // The host lives in Main, so unloading Level or Menus does not destroy the component that the
    // loads depend on.
    host = &hr::GameObject::Create("Host", &main).AddComponent<hr::Behaviour>();
    engine->Scenes().sceneLoaded.Add([this](hr::Scene& s, hr::LoadSceneMode) {
      events.push_back("loaded " + s.Name());
      activationFrame = hr::Time::FrameCount();
    });
    engine->Scenes().sceneUnloaded.Add([this](hr::Scene& s) { events.push_back("unloaded " + s.Name()); });
  }

  // Wires up a complete loading screen in code: the root carries the screen's own canvas group and
  // the transition fader, and the child panel carries the fader and the progress bar. The wait is
  // the time the screen stays up once loading is complete.
  SceneLoadingScreen& MakeLoadingScreen(float wait) {
    hr::Engine::Batch batch(*engine);
    hr::GameObject& root = hr::GameObject::Create("Loading");
    root.AddComponent<Menus::CanvasGroup>();
    auto& screen = root.AddComponent<SceneLoadingScreen>();
    auto& image = root.AddComponent<Menus::Image>();
    auto& fader = root.AddComponent<Menus::ImageFader>();
    fader._renderer = &image;
    screen.transitionFader = &fader;
    hr::GameObject& panel = hr::GameObject::Create("Panel");
    panel.GetTransform().SetParent(&root.GetTransform(), false);
    auto& group = panel.AddComponent<Menus::CanvasGroup>();
    auto& canvasFader = panel.AddComponent<Menus::CanvasFader>();
    canvasFader._renderer = &group;
    screen.loadingScreenFader = &canvasFader;
    screen.progressBar = &panel.AddComponent<Menus::Image>();
    screen.waitingTimeAfterComplete = wait;
    screen.outDuration = 0.2f;
    return screen;
  }
  // Reads the group on the screen's own object, not the one on the panel, since the two fade
  // separately.
  static float OwnAlpha(SceneLoadingScreen& s) { return s.GetComponent<Menus::CanvasGroup>()->Alpha(); }

  hr::Behaviour* host = nullptr;
  std::vector<std::string> events;
  bool brokenLevel = false;
  uint64_t activationFrame = 0;
};

TEST_F(SceneLoaderTest, ProgressMapsTheEngineRangeOntoZeroToOne) {
  // The engine stops at 0.9 until activation, so the value is divided by 0.9 and held within 0 and
  // 1: 0.45 gives 0.5, while 1 would give 1.11 and is cut to 1.
  const std::pair<float, float> cases[] = {{0, 0}, {0.45f, 0.5f}, {0.9f, 1}, {1, 1}, {-0.1f, 0}, {0.3f, 1.0f / 3}};
  for (auto [engineProgress, reported] : cases)
    EXPECT_NEAR(SceneLoader::MapProgress(engineProgress), reported, 1e-6f) << engineProgress;
}

TEST_F(SceneLoaderTest, WithoutLoadingScreenEndsInTheFirstFrameTheLoadIsDone) {
  std::vector<float> progress;
  uint64_t endFrame = 0;
  auto loader = std::make_shared<SceneLoader>(
      host, [&] { endFrame = hr::Time::FrameCount(); }, [&](float p) { progress.push_back(p); });
  loader->LoadAsyncAdditiveScene(EScene::Level);
  Step(10);
  ASSERT_NE(activationFrame, 0u);
  // Activation falls at the end of a frame, so the loader can first see the finished load one
  // frame later.
  EXPECT_EQ(endFrame, activationFrame + 1);
  ASSERT_GE(progress.size(), 3u);
  EXPECT_FLOAT_EQ(progress.front(), 0.0f);
  // One third is the mapped form of the engine's 0.3. It is searched for with a tolerance because
  // the division is not exact in floats.
  EXPECT_NE(std::find_if(progress.begin(), progress.end(), [](float p) { return std::abs(p - 1.0f / 3) < 1e-6f; }),
            progress.end());
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_NE(SceneLoader::GetScene(EScene::Level), nullptr);
  EXPECT_NE(engine->Scenes().GetActiveScene()->Name(), "Level");  // not asked to make it active
}

TEST_F(SceneLoaderTest, LoadingScreenHoldsTheEndForItsWaitWithProgressAtOne) {
  SceneLoadingScreen& screen = MakeLoadingScreen(1.5f);
  double firstFull = -1, end = -1;
  bool droppedBelowOne = false;
  auto loader = std::make_shared<SceneLoader>(
      host, [&] { end = hr::Time::TimeAsDouble(); }, &screen, true);
  // Remembers when progress first reached one and whether it fell afterwards, so the length of the
  // wait can be measured from that moment.
  loader->onSceneLoadProgress = [&](float p) {
    if (p >= 1 && firstFull < 0) firstFull = hr::Time::TimeAsDouble();
    if (firstFull >= 0 && p < 1) droppedBelowOne = true;
  };
  loader->LoadAsyncAdditiveScene(EScene::Level, hr::LoadSceneMode::Additive, true);
  // Checked before any Step: the screen must already cover the view when the load call returns.
  EXPECT_FLOAT_EQ(OwnAlpha(screen), 1.0f);
  EXPECT_EQ(screen.State, SceneLoadingScreen::LoadingState::Loading);
  // The frames run here have to cover the load, the 1.5 second wait and the fades that follow it.
  Step(60 * 5);
  ASSERT_GE(firstFull, 0);
  ASSERT_GE(end, 0);
  // The small tolerance absorbs rounding in the summed frame times.
  EXPECT_GE(end - firstFull, 1.5 - 1e-6);
  EXPECT_FALSE(droppedBelowOne);
  EXPECT_EQ(engine->Scenes().GetActiveScene()->Name(), "Level");
  // Hidden at the end: panel and fade out, then the screen's own alpha.
  EXPECT_FLOAT_EQ(OwnAlpha(screen), 0.0f);
  EXPECT_EQ(screen.State, SceneLoadingScreen::LoadingState::Out);
}

TEST_F(SceneLoaderTest, ForcedReloadUnloadsTheLoadedCopyCompletelyFirst) {
  auto first = std::make_shared<SceneLoader>(host);
  first->LoadAsyncAdditiveScene(EScene::Level);
  Step(10);
  events.clear();
  hr::GameObject* oldRoot = hr::GameObject::Find("LevelRoot");
  ASSERT_NE(oldRoot, nullptr);
  // A plain pointer would dangle after the unload, while the Ref can be asked whether the old root
  // is gone.
  hr::Ref<hr::GameObject> old(oldRoot);
  auto second = std::make_shared<SceneLoader>(host);
  second->LoadAsyncAdditiveScene(EScene::Level);
  Step(10);
  // The order matters: unloading after the load would leave two copies of the scene alive for a
  // time.
  EXPECT_EQ(events, (std::vector<std::string>{"unloaded Level", "loaded Level"}));
  EXPECT_FALSE(old);
  int levels = 0;
  // Adds one for each loaded scene with that name, so a leftover copy would make the sum 2.
  for (hr::Scene* s : engine->Scenes().LoadedScenes()) levels += s->Name() == "Level";
  EXPECT_EQ(levels, 1);
}

TEST_F(SceneLoaderTest, NotifiesInOrderThenForgetsItsCallbacks) {
  std::vector<std::string> calls;
  // This event is static and shared by all loaders, so the handler has to be removed again: it
  // captures a local of this test.
  auto token = SceneLoader::OnSceneLoad().Add([&](EScene s) { calls.push_back(std::string("static ") + ToString(s)); });
  auto loader = std::make_shared<SceneLoader>(host, [&] { calls.push_back("atEnd"); });
  loader->OnSceneLoadEnd.Add([&] { calls.push_back("OnSceneLoadEnd"); });
  loader->LoadAsyncAdditiveScene(EScene::Menus);
  Step(10);
  SceneLoader::OnSceneLoad().Remove(token);
  EXPECT_EQ(calls, (std::vector<std::string>{"OnSceneLoadEnd", "static Menus", "atEnd"}));
  // Both callbacks are dropped after the end, so a loader that is used again does not repeat them.
  EXPECT_FALSE(loader->atSceneLoadEnd);
  EXPECT_TRUE(loader->OnSceneLoadEnd.Empty());
}

TEST_F(SceneLoaderTest, TwoScenesCallBackOnceAfterTheSecondWithALineEach) {
  SceneLoadingScreen& screen = MakeLoadingScreen(0.6f);
  int ends = 0;
  bool bothLoadedAtEnd = false;
  auto multi = MultipleSceneLoader::Create(
      [&] {
        ++ends;
        // Recorded inside the callback, because a check after the frames have run could not tell
        // whether both scenes were there at that moment.
        bothLoadedAtEnd = SceneLoader::GetScene(EScene::Menus) && SceneLoader::GetScene(EScene::Level);
      },
      {EScene::Menus, EScene::Level}, static_cast<int>(EScene::Level), static_cast<int>(EScene::Level), &screen, host);
  multi->Load();
  multi.reset();  // the running loads keep it alive
  // By now the first scene is in but the second is not finished, which is the point where an early
  // callback would show.
  Step(30);
  EXPECT_TRUE(log.Contains("Scene Menus is loaded"));
  EXPECT_EQ(ends, 0);
  Step(120);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(bothLoadedAtEnd);
  std::vector<std::string> lines;
  // Keeps only lines that begin with "Scene ", so other log output cannot disturb the comparison.
  for (const auto& l : log.Lines())
    if (l.text.rfind("Scene ", 0) == 0) lines.push_back(l.text);
  // The scenes are reported in the order of the list, and the suffix goes only to the one chosen
  // as active.
  EXPECT_EQ(lines, (std::vector<std::string>{"Scene Menus is loaded", "Scene Level is loaded(active)"}));
  EXPECT_EQ(engine->Scenes().GetActiveScene()->Name(), "Level");
  // The loading screen is left up for the caller to remove.
  EXPECT_FLOAT_EQ(OwnAlpha(screen), 1.0f);
}

// A scene that did not load is reported as such: no "is loaded" line, no notification, no end action.
TEST_F(SceneLoaderTest, AFailedLoadIsReportedAndItsEndActionDoesNotRun) {
  struct Case {
    const char* name;
    // A value without a name in the enum, which is why the message gives the index where the other
    // case gives the scene name.
    EScene scene;
    const char* reported;
  } cases[] = {
      {"an index outside the build list", static_cast<EScene>(7), "scene index 7 failed to load"},
      {"content that does not build", EScene::Level, "scene Level failed to load"},
  };
  brokenLevel = true;
  int notified = 0;
  // Captures a local by reference and keeps no token, so the whole event is cleared at the end of
  // the test.
  SceneLoader::OnSceneLoad().Add([&](EScene) { ++notified; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    notified = 0;
    int ends = 0, loadEnds = 0, multiEnds = 0;
    auto loader = std::make_shared<SceneLoader>(host, [&] { ++ends; });
    loader->OnSceneLoadEnd.Add([&] { ++loadEnds; });
    loader->LoadAsyncAdditiveScene(c.scene);
    // Menus comes first and loads normally. The failure of the second scene alone must keep the
    // end action from running.
    auto multi = MultipleSceneLoader::Create([&] { ++multiEnds; }, {EScene::Menus, c.scene}, -1, -1, nullptr, host);
    multi->Load();
    Step(20);
    // The counters cannot go below zero, so a sum of zero means that none of the three callbacks
    // ran.
    EXPECT_EQ(ends + loadEnds + multiEnds, 0);
    EXPECT_EQ(notified, 1);                       // Menus only
    EXPECT_GE(log.Count(hr::LogType::Error), 2);  // the single loader and the multiple one
    EXPECT_TRUE(log.Contains(hr::LogType::Error, std::string("SceneLoader: ") + c.reported));
    EXPECT_TRUE(log.Contains("Scene Menus is loaded"));
    EXPECT_FALSE(log.Contains("Scene Unknown"));
    EXPECT_FALSE(log.Contains("Scene Level is loaded"));
    // Menus did load, so it is removed here to give the next case the same starting point; the
    // frames after it let the unload finish.
    SceneLoader::UnloadScene(EScene::Menus);
    Step(3);
  }
  SceneLoader::OnSceneLoad().Clear();
}

// The end action is tied to the last scene finishing, so with no scenes there is nothing to
// trigger it.
TEST_F(SceneLoaderTest, EmptyListNeverCallsBack) {
  int ends = 0;
  auto multi = MultipleSceneLoader::Create([&] { ++ends; }, {}, -1, -1, nullptr, host);
  multi->Load();
  Step(10);
  EXPECT_EQ(ends, 0);
}

TEST_F(SceneLoaderTest, WithoutHostNothingLoadsAndTheErrorIsLogged) {
  int ends = 0;
  // The host argument is left out, so there is no component to run the load on.
  auto multi = MultipleSceneLoader::Create([&] { ++ends; }, {EScene::Menus});
  multi->Load();
  Step(10);
  EXPECT_EQ(ends, 0);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "no host component"));
  EXPECT_EQ(SceneLoader::GetScene(EScene::Menus), nullptr);
}

TEST_F(SceneLoaderTest, LoadsDieWithTheirHost) {
  int ends = 0;
  auto multi = MultipleSceneLoader::Create([&] { ++ends; }, {EScene::Menus, EScene::Level}, -1, -1, nullptr, host);
  multi->Load();
  // From here only the running loads hold the loader, so it has no other owner when the host goes.
  multi.reset();
  Step(1);
  // Destroyed after one frame, while the loads are still under way; the end action must not run in
  // the frames that follow.
  hr::Destroy(host->GetGameObject());
  Step(20);
  EXPECT_EQ(ends, 0);
}

}  // namespace CorvaneTools::LevelManager::test
