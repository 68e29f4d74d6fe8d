// The session's frame loop as one call a frame. A desktop calls Tick until it says the run is over;
// a browser calls it from requestAnimationFrame, where nothing may block (an iOS display link would
// call it the same way). The loop runs until the frame count, a quit request, a quit signal, the
// failure of the first scene or the end of what the driver was asked to do.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/FramePacer.h"
#include "app/FrameStats.h"
#include "engine/backend/Backend.h"

namespace hr {
class AsyncOperation;
}

namespace hr::app {

class FrameLoop {
 public:
  // callerPaces: the platform calls Tick when a frame is due (the browser's animation frames), so
  // the loop never sleeps or waits: in the background it only pumps events, and a driven run whose
  // next fixed step is not due yet lets the call pass.
  FrameLoop(Engine& engine, Backend& backend, const Options& options, bool headless, std::filesystem::path capture,
            const AsyncOperation& firstScene, SessionDriver& driver, bool callerPaces);

  // One frame (or, paced by the caller, possibly none yet). False once the run is over.
  bool Tick();
  // The frames stepped. Writes the --stats summary and the allocation count once.
  int Finish();
  int FramesStepped() const { return frame_; }
  // Called after every step (the content watch's poll).
  std::function<void()> afterStep;

 private:
  using Clock = std::chrono::steady_clock;
  bool Stop();

  Engine& engine_;
  Backend& backend_;
  const Options& options_;
  const bool headless_;
  const std::filesystem::path capture_;
  const AsyncOperation& firstScene_;
  SessionDriver& driver_;
  const bool callerPaces_;
  Clock::time_point last_;
  Clock::time_point due_;  // when a driven run's next fixed step is due
  bool away_ = false;      // the backend was suspended at the last call (paced by the caller)
  uint64_t allocationsAtHalf_ = 0;
  FrameStats stats_;
  // A window played by a person runs at the display's rate (a driven run keeps its own clock).
  std::optional<FramePacer> pacer_;
  int frame_ = 0;
  bool over_ = false;
  bool finished_ = false;
};

// Whether the platform calls each frame (the browser) instead of the program looping.
#ifdef __EMSCRIPTEN__
inline constexpr bool kCallerPacesFrames = true;
#else
inline constexpr bool kCallerPacesFrames = false;
#endif

// Runs the loop to its end, then `finish`, and returns finish's exit code. In the browser the page
// calls a frame at each of its animation frames: the call never returns (the caller's stack stays as
// it is while the page runs), and at the end the exit code goes to the page.
int RunFrameLoop(FrameLoop& loop, const std::function<int()>& finish);

}  // namespace hr::app
