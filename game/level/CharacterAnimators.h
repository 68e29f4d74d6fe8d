// Bridges from the character's movement and shots to its animator.
#pragma once

#include "engine/core/Behaviour.h"

namespace hr {
class Animator;
}
namespace Game::Movement {
class CharacterController;
}
class Shooter;

// Feeds the movement controller's normalised speed to the float parameter "moveSpeed".
class MovementAnimator : public hr::Behaviour {
 public:
  void SetSpeed(float value);

  void Awake() override;
  void OnDestroy() override;

 private:
  hr::Ref<hr::Animator> anim;
  hr::Ref<Game::Movement::CharacterController> controller;
};

// Sets the trigger "shoot" each time the shooter above fires.
class ShootingAnimator : public hr::Behaviour {
 public:
  void Shoot();

  void Awake() override;
  void OnDestroy() override;

 private:
  hr::Ref<hr::Animator> anim;
  hr::Ref<::Shooter> shooter;
};
