#include "game/level/CharacterAnimators.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/level/CharacterController.h"

void MovementAnimator::Awake() {
  anim = GetComponent<hr::Animator>();
  controller = GetGameObject().GetComponentInParent<Game::Movement::CharacterController>(true);
  if (!anim) hr::Log::Errorf("MovementAnimator: no Animator on {}", DebugPath());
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

HR_REFLECT(MovementAnimator) { HR_BASE(hr::Behaviour); }
