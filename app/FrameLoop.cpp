#include "app/FrameLoop.h"

#include <algorithm>
#include <iostream>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/Game.h"
#include "app/QuitSignals.h"
#include "engine/core/Engine.h"
#include "engine/core/HeapCounter.h"
#include "engine/core/Log.h"

namespace hr::app {

namespace {
// A driven run paced by the caller steps when its next step is at most this far ahead: the
// display's frames and the fixed steps drift by a little, and waiting for the next frame over a
// fraction of a millisecond would halve the rate.
constexpr auto kDueSlack = std::chrono::milliseconds(8);
// At most this many fixed steps in one display frame of a driven run that has fallen behind.
constexpr int kMaxStepsAFrame = 20;
}  // namespace

FrameLoop::FrameLoop(Engine& engine, Backend& backend, const Options& options, bool headless,
                     std::filesystem::path capture, const AsyncOperation& firstScene, SessionDriver& driver,
                     bool callerPaces)
    : engine_(engine),
      backend_(backend),
      options_(options),
      headless_(headless),
      capture_(std::move(capture)),
      firstScene_(firstScene),
      driver_(driver),
      callerPaces_(callerPaces),
      last_(Clock::now()),
      due_(last_) {
  if (!headless && !callerPaces && !driver.FixedSteps() && backend.CanRender()) {
    pacer_.emplace(backend.RefreshRate(), backend.Vsync());
    Log::Infof("hooprun: {}", pacer_->Describe());
  }
}

bool FrameLoop::Stop() {
  over_ = true;
  return false;
}

bool FrameLoop::Tick() {
  if (over_) return false;
  const int frames = options_.frames;
  if ((frames >= 0 && frame_ >= frames) || engine_.QuitRequested()) return Stop();
  if (QuitSignal() != 0 || (firstScene_.IsDone() && firstScene_.Failed())) return Stop();
  if (!callerPaces_) {
    if (WaitWhileSuspended(engine_, backend_)) last_ = due_ = Clock::now();  // the time away is no frame time
  } else if (backend_.Suspended()) {
    if (!away_) Log::Info("hooprun: in the background; no frames are stepped");
    away_ = true;
    backend_.WaitForEvents(0);
    return !engine_.QuitRequested() || Stop();
  } else if (away_) {
    Log::Info("hooprun: back in the foreground");
    away_ = false;
    last_ = due_ = Clock::now();
  }
  if (engine_.QuitRequested() || QuitSignal() != 0) return Stop();
  float dt = 1.0f / 60.0f;
  int steps = 1;
  if (driver_.FixedSteps()) {
    dt = driver_.Step();
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(dt));
    const auto now = Clock::now();
    if (!headless_ && callerPaces_) {
      if (due_ > now + kDueSlack) return true;
      // A display slower than the fixed steps (a software renderer) gets the steps that are due,
      // the last of them drawn, so the run keeps to the clock.
      const auto behind = now - due_;
      if (behind > step) steps = std::min<int>(kMaxStepsAFrame, 1 + static_cast<int>(behind / step));
      due_ += step * steps;
      if (now - due_ > std::chrono::milliseconds(250)) due_ = now;  // far behind even so: do not race
    } else if (!headless_) {
      due_ += step;
      if (due_ > now)
        std::this_thread::sleep_until(due_);
      else if (now - due_ > std::chrono::milliseconds(250))
        due_ = now;  // far behind (a stall): do not race to catch up
    }
  } else if (!headless_ || options_.realtime) {
    const auto now = Clock::now();
    dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    if (!headless_ && !backend_.CanRender() && !callerPaces_)
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  // The frame's own time starts after the wait that paces a driven run: with the wait, every frame
  // of a run that keeps up would count 1/60 s and a percentile could never show the headroom.
  const bool drawing = backend_.renderEveryFrame;
  for (int i = 0; i < steps; ++i) {
    if (frames >= 0 && frame_ >= frames) break;
    backend_.renderEveryFrame = drawing && i == steps - 1;
    const auto statsFrom = Clock::now();
    if (!capture_.empty() && frame_ == frames - 1) backend_.CaptureNextFrame(capture_);
    if (frame_ == frames / 2) allocationsAtHalf_ = heap::Allocations();
    driver_.BeforeFrame(frame_, dt);
    const uint64_t allocationsBefore = options_.countAllocations ? heap::Allocations() : 0;
    engine_.Step(dt);
    if (options_.countAllocations) driver_.CountStepAllocations(heap::Allocations() - allocationsBefore);
    if (afterStep) afterStep();
    if (options_.stats) {
      // Stepping the game and drawing its picture, up to the window's swap (which waits for the
      // software renderer to finish the picture).
      stats_.Add(std::chrono::duration<float>(Clock::now() - statsFrom).count(), backend_.LastDrawCalls());
    }
    if (pacer_) std::this_thread::sleep_for(pacer_->AfterFrame(Clock::now()));
    const bool done = driver_.AfterFrame(frame_);
    ++frame_;
    if (done) {
      backend_.renderEveryFrame = drawing;
      return Stop();
    }
  }
  backend_.renderEveryFrame = drawing;
  return true;
}

int FrameLoop::Finish() {
  if (finished_) return frame_;
  finished_ = true;
  over_ = true;
  const int frames = options_.frames;
  if (options_.stats) std::cout << "hooprun: " << stats_.Summary() << std::endl;
  if (options_.countAllocations && frames > 0 && frame_ == frames) {
    const int measured = frames - frames / 2;
    const uint64_t n = heap::Allocations() - allocationsAtHalf_;
    Log::Infof("hooprun: {} heap allocations in the last {} frames ({:.2f} a frame)", n, measured,
               static_cast<double>(n) / measured);
  }
  return frame_;
}

#ifdef __EMSCRIPTEN__
namespace {
EM_JS(void, RunOver, (int code), {
  if (Module.onRunOver) Module.onRunOver(code);
});

struct BrowserLoop {
  FrameLoop* loop;
  const std::function<int()>* finish;
};

void BrowserFrame(void* arg) {
  auto* b = static_cast<BrowserLoop*>(arg);
  if (b->loop->Tick()) return;
  emscripten_cancel_main_loop();
  const int code = (*b->finish)();
  Log::Infof("hooprun: the run is over (exit code {})", code);
  // The page shows the end (a test reads it); the last picture stays on the canvas.
  RunOver(code);
}
}  // namespace

int RunFrameLoop(FrameLoop& loop, const std::function<int()>& finish) {
  static BrowserLoop browser;
  browser = {&loop, &finish};
  // 0 frames a second: at the browser's animation frames, paced by the display. The last argument
  // leaves this function without returning, so everything on the stack above stays alive.
  emscripten_set_main_loop_arg(&BrowserFrame, &browser, 0, 1);
  return 0;  // not reached
}
#else
int RunFrameLoop(FrameLoop& loop, const std::function<int()>& finish) {
  while (loop.Tick()) {
  }
  return finish();
}
#endif

}  // namespace hr::app
