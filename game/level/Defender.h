// A defender between a shooting spot and its basket: a ball entering its detection zone makes it
// jump, and for the 2 s of real time that follow its blocker is solid and blocks the ball. A jump
// already running is not extended. The blocker starts off. A defender knocked over (its model a
// ragdoll) lies where it fell: it no longer jumps and its blocker stays off.
#pragma once

#include "engine/core/Behaviour.h"
#include "game/level/BallContacts.h"

class Blocker;
class Jumper;
class RagdollControl;

class Defender : public DefenderBase {
 public:
  hr::Ref<Blocker> blocker;
  hr::Ref<Jumper> jumper;
  bool isJumping = false;

  static constexpr float kBlockingTime = 2;  // seconds of real time

  void Jump() override;
  // Whether its model lies on the ground as a ragdoll.
  bool IsDown() const;
  // Fallen: the blocker goes off at once instead of at the end of the running jump.
  void LieDown();
  // Blocking is the blocker's part; a defender does nothing more.
  void Block(Ball& /*ball*/, hr::Collider& /*collider*/) {}

  void Awake() override;

 private:
  void EndJump();
  hr::Ref<RagdollControl> ragdoll_;  // the model's, found when it wakes; may be none
};
