// When a player taps on a platform: on their rhythm, or, when they heed the defenders, never into a
// jump and at the moment a defender lands (it cannot jump again at once, so a ball then passes).
// Pure timing, fed with what the screen shows each frame, so the bot's platform play is testable
// without a level.
#pragma once

#include <cstdint>

#include "engine/math/Random.h"

namespace hr::bot {

class PlatformTiming {
 public:
  // A platform rhythm (seconds between taps) drawn evenly over the ratio from fastest to slowest:
  // as many quick-fire players as patient ones.
  static float DrawRhythm(RandomGenerator& rng, float fastest, float slowest);

  // Forget what was seen (a new platform).
  void Reset();

  // One frame with the finger up. `airborne`: a defender of the platform is in the air now;
  // `rhythmDue`: the player's rhythm calls for the next tap; `heeding`: this tap waits on the
  // defenders; `reaction`: seconds from seeing a landing to the tap. True: tap now.
  bool TapNow(double clock, bool airborne, bool rhythmDue, bool heeding, float reaction);

 private:
  bool sawAirborne_ = false;
  double landingTapAt_ = -1;
};

}  // namespace hr::bot
