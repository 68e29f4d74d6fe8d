// A small jump animation: the jumping part rises and lands back on the local position it had when
// the component woke, and an end action runs on real time. Used by defenders and by the player's
// character (on a shot).
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/level/BallContacts.h"

namespace hr {
class Animator;
}

class Jumper : public JumperBase {
 public:
  hr::Ref<hr::Transform> jumper;  // the part that jumps
  float jumpDuration = 0.5f;      // seconds of one jump
  float jumpHeight = 1;
  hr::Ref<hr::Animator> anim;     // may be none; receives the trigger "jump"
  hr::Vector3 originalPos{0.0f};  // local position of `jumper` when the component woke
  hr::Tween jumpTween;

  // Stops a running jump and starts a new one at once; atEnd (when given) runs `delay` seconds of
  // real time later, whatever the time scale. Without a jumping part the jump is logged and skipped,
  // and atEnd still runs (a defender waiting for it would otherwise stay solid).
  void Jump(float delay, std::function<void()> atEnd) override;

  void Awake() override;
};
