// A defender between a shooting spot and its basket: a ball entering its detection zone makes it
// jump, and for the 2 s of real time that follow its blocker is solid and blocks the ball. A jump
// already running is not extended. The blocker starts off.
#pragma once

#include "engine/core/Behaviour.h"
#include "game/level/BallContacts.h"

class Blocker;
class Jumper;

class Defender : public DefenderBase {
 public:
  hr::Ref<Blocker> blocker;
  hr::Ref<Jumper> jumper;
  bool isJumping = false;

  static constexpr float kBlockingTime = 2;  // seconds of real time

  void Jump() override;
  // Blocking is the blocker's part; a defender does nothing more.
  void Block(Ball& /*ball*/, hr::Collider& /*collider*/) {}

  void Awake() override;

 private:
  void EndJump();
};
