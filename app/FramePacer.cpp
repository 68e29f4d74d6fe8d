#include "app/FramePacer.h"

#include <cmath>

#include "engine/core/Log.h"

namespace hr::app {

namespace {
constexpr float kUnknownRate = 60;
// Vsync holds when a second of swaps stays under this many times the display's rate.
constexpr float kVsyncTolerance = 1.25f;
}  // namespace

FramePacer::FramePacer(float refreshRate, bool vsync)
    : rate_(std::isfinite(refreshRate) && refreshRate > 0 ? refreshRate : kUnknownRate),
      period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate_))),
      capping_(!vsync),
      watching_(vsync) {}

FramePacer::Clock::duration FramePacer::AfterFrame(Clock::time_point now) {
  if (!started_) {
    started_ = true;
    due_ = now;
    watchFrom_ = now;
  }
  if (watching_) {
    ++watchedFrames_;
    if (now - watchFrom_ >= std::chrono::seconds(1)) {
      const double seconds = std::chrono::duration<double>(now - watchFrom_).count();
      const double fps = watchedFrames_ / seconds;
      watching_ = false;
      if (fps > rate_ * kVsyncTolerance) {
        capping_ = true;
        due_ = now;
        Log::Infof("hooprun: vsync does not pace this display's swaps ({:.0f} frames a second); capping at {:.0f}", fps,
                   rate_);
      }
    }
  }
  if (!capping_) return Clock::duration::zero();
  due_ += period_;
  // A frame that ran late starts the next one at once, and a stall is not made up by a burst.
  if (due_ < now) {
    if (now - due_ > period_) due_ = now;
    return Clock::duration::zero();
  }
  return due_ - now;
}

std::string FramePacer::Describe() const {
  const auto rate = static_cast<int>(std::lround(rate_));
  if (capping_) return "frames capped at " + std::to_string(rate) + " a second (no vsync)";
  return "frames paced by vsync at " + std::to_string(rate) + " Hz";
}

}  // namespace hr::app
