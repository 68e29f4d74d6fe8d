// Keeps the window's frame loop at the display's rate. Where the swap waits for the display (vsync)
// the pacer only watches that it does: a driver that takes the request and still swaps at once
// (a virtual display, some software renderers) is seen within the first second, and from then on
// the loop is capped at the display's rate, as it is from the start where vsync was refused. A
// phone must not spend its battery on frames nobody sees.
#pragma once

#include <chrono>
#include <string>

namespace hr::app {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // refreshRate: the display's frames a second (0 or less when the platform does not say: 60);
  // vsync: the swap was set to wait for the display.
  FramePacer(float refreshRate, bool vsync);

  // Called once a frame, after its swap, with the time then; returns how long to wait before the
  // next frame starts (zero while vsync paces the loop, or when the frame ran late).
  Clock::duration AfterFrame(Clock::time_point now);

  float Rate() const { return rate_; }
  // Whether the pacer caps the loop itself (no vsync, or vsync that did not pace the swaps).
  bool Capping() const { return capping_; }
  // What paces the loop, for the log.
  std::string Describe() const;

 private:
  float rate_;
  Clock::duration period_;
  bool capping_;
  bool watching_;  // vsync claimed and not yet seen to hold over a second
  bool started_ = false;
  Clock::time_point due_{};
  Clock::time_point watchFrom_{};
  int watchedFrames_ = 0;
};

}  // namespace hr::app
