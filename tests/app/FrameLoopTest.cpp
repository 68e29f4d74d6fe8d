// The frame loop in the background: it waits on the platform's events, stepping and drawing nothing,
// until the foreground returns.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/Display.h"
#include "app/FrameLoop.h"
#include "app/Game.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl_gl/SdlGlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "tests/common/TestEngine.h"

namespace hr::app {
namespace {

struct Counter : Behaviour {
  int updates = 0;
  void Update() override { ++updates; }
};

class FrameLoopTest : public test::EngineTest {
 protected:
  // A hidden window on the offscreen driver: the backend's suspend and resume without a display.
  SdlGlBackend* OpenHiddenWindow() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("LP_NUM_THREADS", "0", 0);
    auto& backend = engine->GetOrAddSubsystem<SdlGlBackend>();
    BackendSettings s;
    s.hidden = true;
    return backend.Open(s) ? &backend : nullptr;
  }
};

TEST_F(FrameLoopTest, TheLoopWaitsInTheBackgroundUntilTheForeground) {
  SdlGlBackend* opened = OpenHiddenWindow();
  ASSERT_NE(opened, nullptr);
  SdlGlBackend& backend = *opened;
  auto& counter = GameObject::Create("C").AddComponent<Counter>();
  EXPECT_FALSE(WaitWhileSuspended(*engine, backend)) << "in the foreground it does not wait";
  SDL_Event e{};
  e.type = SDL_APP_DIDENTERBACKGROUND;
  SDL_PushEvent(&e);
  Step();
  const int updates = counter.updates;
  const auto presented = backend.FramesPresented();
  // The foreground comes back from another thread, as a phone's activity callbacks do.
  std::thread platform([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    SDL_Event f{};
    f.type = SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&f);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(WaitWhileSuspended(*engine, backend));
  const auto waited = std::chrono::steady_clock::now() - start;
  platform.join();
  EXPECT_GE(waited, std::chrono::milliseconds(100)) << "it waited for the foreground";
  EXPECT_EQ(counter.updates, updates) << "nothing stepped while away";
  EXPECT_EQ(backend.FramesPresented(), presented);
  EXPECT_FALSE(backend.Suspended());
}

// Paced by the platform (the browser's animation frames), a call never waits: in the background it
// only pumps events and steps nothing, and the next call after the foreground steps again.
TEST_F(FrameLoopTest, APacedLoopDoesNotWaitInTheBackground) {
  SdlGlBackend* opened = OpenHiddenWindow();
  ASSERT_NE(opened, nullptr);
  SdlGlBackend& backend = *opened;
  auto& counter = GameObject::Create("C").AddComponent<Counter>();
  Options options;
  SessionDriver driver(options);
  driver.Start(*engine);
  AsyncOperation firstScene;
  FrameLoop loop(*engine, backend, options, false, {}, firstScene, driver, true);
  ASSERT_TRUE(loop.Tick());
  EXPECT_EQ(loop.FramesStepped(), 1);
  const int updates = counter.updates;
  SDL_Event e{};
  e.type = SDL_APP_DIDENTERBACKGROUND;
  SDL_PushEvent(&e);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(loop.Tick()) << "the run goes on in the background";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100)) << "no call waited";
  EXPECT_EQ(counter.updates, updates) << "nothing stepped while away";
  EXPECT_EQ(loop.FramesStepped(), 1);
  e.type = SDL_APP_DIDENTERFOREGROUND;
  SDL_PushEvent(&e);
  EXPECT_TRUE(loop.Tick());
  EXPECT_EQ(loop.FramesStepped(), 2);
  EXPECT_EQ(counter.updates, updates + 1);
}

// Each way a run ends makes Tick say so, and a call after the end steps nothing more.
TEST_F(FrameLoopTest, TickSaysWhenTheRunIsOver) {
  struct Case {
    const char* name;
    int frames;
    bool quit;  // a quit asked for after the first frame
    bool failedScene;
    int stepped;
  };
  // The quit comes last: it stays asked for.
  for (const Case& c : {Case{"frame count", 3, false, false, 3}, Case{"first scene failed", -1, false, true, 0},
                        Case{"quit", -1, true, false, 1}}) {
    SCOPED_TRACE(c.name);
    auto& counter = GameObject::Create("C").AddComponent<Counter>();
    Options options;
    options.frames = c.frames;
    SessionDriver driver(options);
    driver.Start(*engine);
    AsyncOperation firstScene;
    const auto failed = c.failedScene ? engine->Scenes().LoadSceneAsync("no-such-scene", LoadSceneMode::Single)
                                      : std::shared_ptr<AsyncOperation>();
    auto& headless = engine->GetOrAddSubsystem<HeadlessBackend>();
    FrameLoop loop(*engine, headless, options, true, {}, failed ? *failed : firstScene, driver, false);
    int calls = 0;
    while (loop.Tick() && calls < 100) {
      if (c.quit) engine->RequestQuit();
      ++calls;
    }
    EXPECT_FALSE(loop.Tick());
    EXPECT_EQ(loop.Finish(), c.stepped);
    EXPECT_EQ(counter.updates, c.stepped);
  }
}

// A desktop where no window shows (SDL's offscreen driver: nobody sees it) runs headless; the
// --safe-area insets reach the screen either way.
TEST_F(FrameLoopTest, NoVisibleWindowFallsBackToHeadlessWithTheInsets) {
  const char* was = std::getenv("SDL_VIDEODRIVER");
  const std::string saved = was ? was : "";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("LP_NUM_THREADS", "0", 0);
  Options options;
  options.safeArea = Screen::Insets{100, 50, 0, 0};
  bool headless = false;
  Backend* backend = OpenDisplay(*engine, options, headless);
  ASSERT_NE(backend, nullptr);
  EXPECT_TRUE(headless);
  EXPECT_STREQ(backend->Name(), "headless");
  EXPECT_EQ(Screen::SafeArea(),
            (Rect{0, 50, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height() - 150)}));
  if (was)
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace hr::app
