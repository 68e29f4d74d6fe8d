// When a player taps on a platform: on their rhythm, or, when they heed the defenders, never while a
// defender rises, and from the moment it comes down quickly again and again until it rises anew (a
// ball reaches a defender about half a second after the tap, when a falling one is already low,
// and a defender cannot jump again at once).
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

  struct Frame {
    double clock = 0;        // seconds
    bool rising = false;     // a defender of the platform is going up now
    bool rhythmDue = false;  // the player's rhythm calls for the next tap
    bool heeding = false;    // this tap waits on the defenders
    float reaction = 0.2f;   // seconds from seeing a defender come down to the tap
    float followUp = 0.35f;  // seconds between the quick taps that follow
  };
  // One frame with the finger up. True: tap now.
  bool TapNow(const Frame& f);

 private:
  bool sawRising_ = false;
  double quickTapAt_ = -1;  // the next tap of a quick run after a defender came down, or -1
};

}  // namespace hr::bot
