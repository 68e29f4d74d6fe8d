#include "game/level/CharacterController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "toolkit/timing/TimeMachine.h"

namespace Game::Movement {

void CharacterController::Awake() { previousPosition = Moved().Position(); }

void CharacterController::OnEnable() {
  TimeMachine::TimeMachine::OnFixedUpdate.Add(this, &CharacterController::UpdateMovement);
  EventDispatcher::Bind(EGlobal::StartPlaying, EventDispatcher::Action(this, &CharacterController::Enable));
  EventDispatcher::Bind(EGlobal::EndLevel, EventDispatcher::Action(this, &CharacterController::Disable));
}

void CharacterController::OnDisable() {
  TimeMachine::TimeMachine::OnFixedUpdate.Remove(this, &CharacterController::UpdateMovement);
  EventDispatcher::UnBind(EGlobal::StartPlaying, EventDispatcher::Action(this, &CharacterController::Enable));
  EventDispatcher::UnBind(EGlobal::EndLevel, EventDispatcher::Action(this, &CharacterController::Disable));
}

void CharacterController::OnDestroy() { movementTween.Kill(); }

hr::Rigidbody* CharacterController::Body() {
  if (!bodyLooked_) {
    body = GetComponent<hr::Rigidbody>();
    bodyLooked_ = true;
  }
  return body.Get();
}

hr::Transform& CharacterController::Moved() {
  hr::Rigidbody* b = Body();
  return b ? b->GetTransform() : GetTransform();
}

void CharacterController::Enable() { movementEnabled_ = true; }

void CharacterController::Disable() {
  movementEnabled_ = false;
  StopMovingCharacter();
}

void CharacterController::MoveCharacterTo(hr::Vector3 destination, std::function<void()> onArrival) {
  StopMovingCharacter();
  hr::Transform& moved = Moved();
  const float distance = glm::length(destination - moved.Position());
  if (!std::isfinite(distance) || !(translationSpeed > 0) || !std::isfinite(translationSpeed)) {
    // A bad speed or destination would give an endless or NaN move: arrive at once instead, so the
    // level goes on.
    hr::Log::Errorf("CharacterController.MoveCharacterTo: cannot move {} to ({}, {}, {}) at translationSpeed {}",
                    DebugPath(), destination.x, destination.y, destination.z, translationSpeed);
    if (std::isfinite(distance)) WarpTo(destination, desiredOrientation);
    if (onArrival) onArrival();
    return;
  }
  isMoving = true;
  hr::Ref<CharacterController> self(this);
  movementTween = hr::Tweens::Move(moved, destination, distance / translationSpeed);
  if (!speedCurve.Empty()) movementTween.SetEase(speedCurve);
  movementTween.SetUpdate(hr::UpdateType::Manual)
      .OnUpdate([self] {
        if (CharacterController* c = self.Get()) c->OnMoveNormalized.Invoke(c->normalizedSpeed);
      })
      .OnComplete([self, onArrival = std::move(onArrival)] {
        CharacterController* c = self.Get();
        if (!c) return;
        c->StopMovingCharacter();
        if (onArrival) onArrival();
      });
}

void CharacterController::StopMovingCharacter() {
  normalizedSpeed = 0;
  OnMoveNormalized.Invoke(0.0f);
  OnReachDestination.Invoke();
  isMoving = false;
  // Taken out first: killing it must not reach this stop again through its callbacks.
  hr::Tween running = std::move(movementTween);
  movementTween = {};
  if (running.IsActive()) running.Kill();
}

void CharacterController::Rotate(hr::Quaternion rotation, bool withLerp) {
  desiredOrientation = rotation;
  if (!withLerp) Moved().SetRotation(rotation);
}

void CharacterController::WarpTo(hr::Vector3 position, hr::Quaternion rotation) {
  StopMovingCharacter();
  Moved().SetPosition(position);
  // The warp is not a step of walking: the next step measures from here.
  previousPosition = position;
  Rotate(rotation, false);
}

void CharacterController::UpdateMovement(float dt) {
  if (!movementEnabled_) return;
  hr::Transform& moved = Moved();
  const hr::Vector3 position = moved.Position();
  // The position is taken before the move advances: the body takes a step's move at that step, so
  // what was walked since the previous step is measured at the next one, as with a physics body
  // moved towards a target at each step.
  if (isMoving && movementTween.IsActive()) {
    const hr::Vector3 v = position - previousPosition;
    const float length = glm::length(v);
    if (length > 0) desiredOrientation = hr::Quat::LookRotation(v, hr::Vec3::up);
    // A zero step (time scale 0) leaves the speed as it was instead of dividing by zero.
    if (dt > 0) normalizedSpeed = hr::Mathf::Clamp01((length / dt) / translationSpeed);
    previousPosition = position;
    // Only this controller's move: stepping every manual tween would advance other movers too.
    hr::Tween running = movementTween;
    running.Core()->Update(dt);
  } else {
    previousPosition = position;
  }
  moved.SetRotation(hr::Quat::Slerp(moved.Rotation(), desiredOrientation, orientationSpeed));
}

}  // namespace Game::Movement

HR_REFLECT(Game::Movement::CharacterController) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(translationSpeed);
  HR_FIELD(orientationSpeed);
  HR_FIELD(speedCurve);
  HR_METHOD(Enable);
  HR_METHOD(Disable);
  HR_METHOD(StopMovingCharacter);
}
