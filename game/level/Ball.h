// A ball: held in the shooter's hand, then flown along a scripted path (the level's platforms) or as
// a free physics body (the money shot). Its flight ends when the path completes, when a blocker
// intercepts it, or (physics flight) when it hits the ground or an obstacle; it then writes the
// shot's result and raises OnShotEnd once. Balls come from the object pool and are reset each time
// they are spawned.
#pragma once

#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/core/Shot.h"

namespace hr {
class Rigidbody;
class Renderer;
class TrailRenderer;
}  // namespace hr
class Shooter;
class Spinner;

class Ball : public hr::Behaviour {
 public:
  enum class BallType : int32_t { Default = 0, Bonus = 1 };

  int baseScorePoints = 1;
  int scorePoints = 1;  // points of this flight: baseScorePoints each time the ball is spawned
  hr::Ref<hr::Rigidbody> body;
  hr::AnimationCurve trajectoryEasing;  // over the flight's duration; linear when it has no keys
  hr::Ref<Spinner> spinner;
  hr::Ref<hr::Renderer> rnd;
  hr::Ref<hr::TrailRenderer> trail;       // drawn only in scripted flight
  hr::Vector2 sizeLerpRange{0.8f, 1.0f};  // uniform scale when held, and 0.5 s after launch
  hr::Color blockedColor = hr::Color::red();
  float blockedDuration = 0.1f;
  hr::Ref<hr::Prefab> blockFxPrefab;
  BallType type = BallType::Default;
  ShotPtr shot;
  hr::Ref<Shooter> shooter;
  bool isInShotTrajectory = false;         // in flight, either kind
  bool isInPhysicBasedTrajectory = false;  // in physics flight
  hr::Event<ShotPtr> OnShotEnd;

  void AffectShot(ShotPtr s) { shot = std::move(s); }
  // The scripted flight along the shot's path over its duration.
  void PlayTrajectory(ShootResult::Result result);
  void PlayTrajectory(const std::vector<hr::Vector3>& path, float duration, ShootResult::Result result);
  // The physics flight: the result is set at launch and stands unless the ball is blocked.
  void PlayTrajectory(hr::Vector3 force, ShootResult::Result result);
  // Ends a flight as blocked; outside a flight it does nothing (the result is already decided).
  void BlockShot();

  void Awake() override;
  void OnEnable() override;
  void OnTriggerEnter(hr::Collider& other) override;
  void OnTriggerStay(hr::Collider& other) override;
  void OnCollisionEnter(const hr::Collision& collision) override;

 private:
  // The flight is over: the ball falls freely, and the result's feedback plays.
  void OnShotTrajectoryEnd();
  void EndFlight();
  void PlayBlockedAnim();
  // A flight that cannot be flown (no shot, a non-finite path): logged, then ended at once with the
  // result, so whoever waits for it is not left waiting.
  void RefuseFlight(const char* why, ShootResult::Result result);
  // A flight begins: no defender's zone has been met yet.
  void BeginFlight();
  // The ball in flight is inside a defender's zone: its defender jumps, once a flight.
  void MeetZone(hr::Collider& other);

  hr::Tween movementTween_;
  hr::Tween scaleTween_;
  hr::Tween colorTween_;
  hr::Color restColor_ = hr::Color::white();
  bool restColorKnown_ = false;
  std::vector<hr::Ref<hr::Component>> zonesMet_;  // defenders this flight has already met
};
