/*
 * Subscribes two small listeners to gameplay events and passes those events on to an Animator.
 * Each finds its Animator on its own object and its event source there or among the parents in
 * Awake, then unsubscribes in OnDestroy. If either is missing, Awake logs an error and the later
 * calls do nothing.
 */
#include "game/level/CharacterAnimators.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/level/CharacterController.h"
#include "game/level/Shooter.h"

void MovementAnimator::Awake() {
  anim = GetComponent<hr::Animator>();
  controller = GetGameObject().GetComponentInParent<Game::Movement::CharacterController>(true);
  if (!anim) hr::Log::Errorf("MovementAnimator: no Animator on {}", DebugPath());
  // The controller also sends 0 whenever a move ends or is stopped, so the parameter falls back to
  // rest without any polling here.
  if (auto* c = controller.Get())
    c->OnMoveNormalized.Add(this, &MovementAnimator::SetSpeed);
  else
    hr::Log::Errorf("MovementAnimator: no CharacterController on {} or its parents", DebugPath());
}

void MovementAnimator::OnDestroy() {
  if (auto* c = controller.Get()) c->OnMoveNormalized.Remove(this, &MovementAnimator::SetSpeed);
}

void MovementAnimator::SetSpeed(float value) {
  if (auto* a = anim.Get()) a->SetFloat("moveSpeed", value);
}

void ShootingAnimator::Awake() {
  anim = GetComponent<hr::Animator>();
  shooter = GetGameObject().GetComponentInParent<::Shooter>(true);
  if (!anim) hr::Log::Errorf("ShootingAnimator: no Animator on {}", DebugPath());
  if (auto* s = shooter.Get())
    s->OnShoot.Add(this, &ShootingAnimator::Shoot);
  else
    hr::Log::Errorf("ShootingAnimator: no Shooter on {} or its parents", DebugPath());
}

void ShootingAnimator::OnDestroy() {
  if (auto* s = shooter.Get()) s->OnShoot.Remove(this, &ShootingAnimator::Shoot);
}

void ShootingAnimator::Shoot() {
  if (auto* a = anim.Get()) a->SetTrigger("shoot");
}

HR_REFLECT(MovementAnimator) { HR_BASE(hr::Behaviour); }
HR_REFLECT(ShootingAnimator) { HR_BASE(hr::Behaviour); }
