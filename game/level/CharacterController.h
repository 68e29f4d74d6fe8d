// Moves and turns the character's body: one move at a time towards a destination, eased over its
// normalised time and advanced only by the time machine's fixed steps (scaled by its time scale),
// with the character facing where it walks and turning smoothly towards a wanted rotation.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace hr {
class Rigidbody;
}

namespace Game::Movement {

class CharacterController : public hr::Behaviour {
 public:
  // Stops the current move (raising its end callbacks, not its arrival action), then starts one to
  // destination; onArrival runs after the move has ended by reaching it.
  void MoveCharacterTo(hr::Vector3 destination, std::function<void()> onArrival = {});
  void StopMovingCharacter();
  // Sets the rotation to turn towards; without lerp the body takes it at once.
  void Rotate(hr::Quaternion rotation, bool withLerp);
  void WarpTo(hr::Vector3 position, hr::Quaternion rotation);
  // Bound to StartPlaying and EndLevel while the component is enabled.
  void Enable();
  void Disable();

  // One fixed step of dt seconds (already scaled by the time machine).
  void UpdateMovement(float dt);

  // Whether steps move and turn the character. (Enabled() is the component's own switch.)
  bool MovementEnabled() const { return movementEnabled_; }
  // The physics body moved and turned: this object's, looked up on first use. Without one the
  // object's transform is moved instead.
  hr::Rigidbody* Body();
  bool IsMoving() const { return isMoving; }
  float NormalizedSpeed() const { return normalizedSpeed; }
  hr::Quaternion DesiredOrientation() const { return desiredOrientation; }

  float translationSpeed = 10;    // world units per second
  float orientationSpeed = 0.1f;  // fraction of the remaining turn per step
  hr::AnimationCurve speedCurve = hr::AnimationCurve::Linear(0, 0, 1, 1);

  hr::Event<float> OnMoveNormalized;  // normalised speed while moving, 0 when a move ends
  hr::Event<> OnReachDestination;     // whenever a move ends or is stopped

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  hr::Transform& Moved();

  bool movementEnabled_ = false;
  hr::Ref<hr::Rigidbody> body;
  bool bodyLooked_ = false;
  hr::Vector3 previousPosition{0};
  hr::Quaternion desiredOrientation{1, 0, 0, 0};
  float normalizedSpeed = 0;
  bool isMoving = false;
  hr::Tween movementTween;
};

}  // namespace Game::Movement
