// The frame loop in the background: it waits on the platform's events, stepping and drawing nothing,
// until the foreground returns.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/Display.h"
#include "app/Game.h"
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

class FrameLoopTest : public test::EngineTest {};

TEST_F(FrameLoopTest, TheLoopWaitsInTheBackgroundUntilTheForeground) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("LP_NUM_THREADS", "0", 0);
  auto& backend = engine->GetOrAddSubsystem<SdlGlBackend>();
  BackendSettings s;
  s.hidden = true;
  ASSERT_TRUE(backend.Open(s));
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
