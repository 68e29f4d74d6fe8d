// The character's shooter: holds a ball ready in its hand, fires it when a shooting game asks, and
// loads the next one half a second later. Balls come from and go back to the object pool.
#pragma once

#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"
#include "game/level/Ball.h"
#include "game/core/Shot.h"

class JumperBase;

class Shooter : public hr::Behaviour {
 public:
  static constexpr int kPathPointCount = 10;
  static constexpr float kReloadDelay = 0.5f;    // seconds of game time
  static constexpr float kBallLifetime = 12.0f;  // a fired ball goes back to the pool after this

  float shootTrajectorySpeed = 100;  // units per second along a scripted path
  hr::Ref<hr::Prefab> defaultballPrefab;
  hr::Ref<hr::Prefab> bonusBallPrefab;
  float shootAngle = 45;               // degrees; sets the arc height
  hr::AnimationCurve shootCurve;       // arc profile over the path's normalised length
  hr::Ref<hr::Transform> shootOrigin;  // the hand
  hr::Ref<JumperBase> jumper;
  hr::Event<> OnShoot;
  Ball::BallType ballType = Ball::BallType::Default;  // type of the next ball to load
  hr::Ref<Ball> lastBall;
  hr::Coroutine reloading;

  // Where balls are held and launched from: the hand's position.
  hr::Vector3 shootStartPoint() const;

  void SetBallToShoot(Ball::BallType type) { ballType = type; }
  // Loads a ball of ballType into the hand.
  void PrepareBall();
  // Stops a pending reload and gives the loaded ball back to the pool.
  void ClearCurrentBall();
  // Fires the loaded ball (loading one at once when there is none) for `shot`; the next one is
  // loaded 0.5 s later. Null when no ball could be loaded.
  Ball* Shoot(ShotPtr shot, bool jump);
  // Ten points from start to end, raised into an arc of the shoot angle's height.
  std::vector<hr::Vector3> GetShootingPath(hr::Vector3 start, hr::Vector3 end);

  void Awake() override;

 private:
  hr::Transform& Hand() const;
  hr::Routine Reload();
  void StopReload();
  bool badAngleLogged_ = false;
};
