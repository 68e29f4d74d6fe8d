// The floating "x2" over a basket when a ball worth more than one point scores. Taken from the object
// pool; after its lifetime it shrinks away and goes back.
#pragma once

#include "engine/core/Behaviour.h"

namespace hr {
class Text;
}
namespace Brightkit {
class ScaleTween;
}

class ShotPointsDisplay : public hr::Behaviour {
 public:
  static constexpr float kShrinkTime = 0.5f;  // after the shrink starts, back to the pool

  float lifetime = 1;  // seconds of real time the label stays
  hr::Ref<hr::Text> text;
  hr::Ref<Brightkit::ScaleTween> scaler;

  // Shows "x" + value, then shrinks and returns to the pool.
  void Play(int value);
};
