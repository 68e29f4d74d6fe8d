/*
 * Keeps one planned time, quickTapAt_, which takes over from the rhythm after a landing.
 */
#include "game/bot/PlatformTiming.h"

#include <cmath>

namespace hr::bot {

float PlatformTiming::DrawRhythm(RandomGenerator& rng, float fastest, float slowest) {
  return fastest * std::pow(slowest / fastest, rng.Value());
}

void PlatformTiming::Reset() {
  sawRising_ = false;
  quickTapAt_ = -1;
}

bool PlatformTiming::TapNow(const Frame& f) {
  const bool fellBack = sawRising_ && !f.rising;
  sawRising_ = f.rising;
  if (!f.heeding) {
    quickTapAt_ = -1;
    return f.rhythmDue;
  }
  if (f.rising) {
    quickTapAt_ = -1;  // a new jump: wait for it to come down
    return false;
  }
  // A landing seen at 10.0 with reaction 0.2 and followUp 0.35 taps at about 10.2 and 10.55, and
  // so on until the next rise.
  if (fellBack) quickTapAt_ = f.clock + f.reaction;
  if (quickTapAt_ < 0) return f.rhythmDue;
  if (f.clock < quickTapAt_) return false;
  quickTapAt_ = f.clock + f.followUp;
  return true;
}

}  // namespace hr::bot
