// The blocking part of a defender (or an object above colliders that should block): a ball whose
// flight it has just ended is pushed away from the surface it touched, a pooled copy of the block
// effect plays, and the editor-bound onBlock list runs (a ragdoll's tumble, say). Its solid collider
// is on only while the defender jumps.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Math.h"
#include "engine/reflect/EventList.h"
#include "game/level/BallContacts.h"

namespace hr {
class Collider;
class ParticleSystem;
}  // namespace hr
class Defender;

class Blocker : public BlockerBase {
 public:
  float blockForce = 300;
  hr::Ref<hr::ParticleSystem> blockFxRef;  // placed where blocks show; copied from the pool
  hr::Ref<hr::Collider> mainCollider;      // the solid part
  hr::Ref<Defender> def;                   // found on the object or its parents when it wakes
  hr::EventList onBlock;

  static constexpr float kFxLifetime = 2;  // seconds before the effect goes back to the pool

  // Pushes the ball along the direction from the point of `collider` nearest to it. A ball already
  // inside the collider (that point is the ball itself) is pushed out from the collider's centre.
  void Block(Ball& ball, hr::Collider& collider) override;
  // False once its defender lies on the ground.
  bool Blocks() const override;
  // Switches the solid collider on or off.
  void SetActive(bool value);

  void Awake() override;
};

// The unit direction pushing a ball at `ball` away from `collider`.
hr::Vector3 BlockDirection(hr::Vector3 ball, const hr::Collider& collider);
