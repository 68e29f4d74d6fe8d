// The shooting range: a practice stand for ball flight outside a level. Each tap (and, when set,
// each autoShootInterval seconds) fires the shooter's next ball at the basket; every third ball is a
// bonus ball, and one shot can be aimed elsewhere (past a defender or an obstacle that blocks it). Beside it
// the money-shot arc is drawn from the hand with a slowly changing launch speed, tinted by whether it
// would meet the wall behind the basket.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "game/level/BallContacts.h"

class Basket;
class Shooter;
class TrajectoryDisplay;

class ShootingRange : public hr::Behaviour {
 public:
  hr::Ref<Shooter> shooter;
  hr::Ref<Basket> basket;
  hr::Ref<hr::Transform> obstacleAim;  // where the blocked shot aims, past the obstacle
  int blockedShotIndex = 3;            // which shot (from 0) aims there
  int bonusEvery = 3;                  // every n-th ball is a bonus ball
  float firstShotDelay = 0.6f;         // seconds before the first automatic shot
  float autoShootInterval = 0;         // seconds between automatic shots; 0: taps only

  hr::Ref<TrajectoryDisplay> arc;
  hr::Ref<hr::Collider> arcWall;  // the wall behind the basket the arc is judged by
  float arcSpeedMin = 7;
  float arcSpeedMax = 11;
  float arcPeriod = 6;  // seconds for the launch speed to go from min to max and back
  hr::Color arcHitColor = hr::Color(0.133f, 0.773f, 0.369f, 1);  // #22C55E
  hr::Color arcMissColor = hr::Color::white();

  int ShotsFired() const { return shots_; }
  // Fires the next shot now.
  void Fire();

  void Start() override;
  void Update() override;

 private:
  void UpdateArc();
  int shots_ = 0;
  float nextAutoShot_ = 0;
};
