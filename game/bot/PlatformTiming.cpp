#include "game/bot/PlatformTiming.h"

#include <cmath>

namespace hr::bot {

float PlatformTiming::DrawRhythm(RandomGenerator& rng, float fastest, float slowest) {
  return fastest * std::pow(slowest / fastest, rng.Value());
}

void PlatformTiming::Reset() {
  sawAirborne_ = false;
  landingTapAt_ = -1;
}

bool PlatformTiming::TapNow(double clock, bool airborne, bool rhythmDue, bool heeding, float reaction) {
  const bool landed = sawAirborne_ && !airborne;
  sawAirborne_ = airborne;
  bool tap = rhythmDue;
  if (heeding) {
    if (landed) landingTapAt_ = clock + reaction;
    if (airborne)
      tap = false;
    else if (landingTapAt_ >= 0)
      tap = clock >= landingTapAt_;
  }
  if (tap) landingTapAt_ = -1;
  return tap;
}

}  // namespace hr::bot
