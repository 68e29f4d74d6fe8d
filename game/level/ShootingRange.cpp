/*
 * Runs on the frame loop: a touch or the timer leads to Fire, which builds the shot itself, hands
 * it to the shooter and plays it as a score wherever it is aimed. The ball's end event then
 * reports to the basket. The arc is separate from the balls: it follows the clock and fires
 * nothing.
 */
#include "game/level/ShootingRange.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "game/level/Ball.h"
#include "game/level/Basket.h"
#include "game/level/Shooter.h"
#include "game/trajectory/Trajectory.h"
#include "game/trajectory/TrajectoryDisplay.h"

using hr::Vector3;

void ShootingRange::Start() {
  if (shooter) {
    shooter->SetBallToShoot(Ball::BallType::Default);
    shooter->PrepareBall();
  }
  nextAutoShot_ = firstShotDelay;
  UpdateArc();
}

void ShootingRange::Update() {
  for (const hr::Touch& t : hr::Input::Touches())
    if (t.phase == hr::TouchPhase::Began) {
      Fire();
      // A second finger landing in the same frame adds no shot.
      break;
    }
  if (autoShootInterval > 0 && hr::Time::GetTime() >= nextAutoShot_) {
    Fire();
    nextAutoShot_ = hr::Time::GetTime() + autoShootInterval;
  }
  UpdateArc();
}

void ShootingRange::Fire() {
  if (!shooter || !basket || !basket->basketTarget) {
    hr::Log::Errorf("ShootingRange: the shooter, the basket or its target is not set ({})", DebugPath());
    return;
  }
  // Counted only after the checks, so a call that fails them uses up no index.
  const int index = shots_++;
  const Vector3 target =
      index == blockedShotIndex && obstacleAim ? obstacleAim->Position() : basket->basketTarget->Position();
  auto shot = std::make_shared<Shot>(index, shooter->GetShootingPath(shooter->shootStartPoint(), target));
  float length = 0;
  for (size_t i = 1; i < shot->path.size(); ++i) length += glm::length(shot->path[i] - shot->path[i - 1]);
  shot->duration = shooter->shootTrajectorySpeed > 0 ? length / shooter->shootTrajectorySpeed : 0;
  Ball* ball = shooter->Shoot(shot, true);
  // The ball loaded next: every bonusEvery-th one is a bonus ball.
  const bool nextIsBonus = bonusEvery > 0 && (shots_ + 1) % bonusEvery == 0;
  // With bonusEvery 3, the second shot leaves shots_ at 2 and (2 + 1) % 3 is 0, so the third ball
  // is the bonus.
  shooter->SetBallToShoot(nextIsBonus ? Ball::BallType::Bonus : Ball::BallType::Default);
  if (!ball) return;
  hr::Ref<Ball> fired(ball);
  hr::Ref<Basket> at = basket;
  // Added before the flight starts; the references are tested when it ends, as the ball or basket
  // may be gone by then.
  ball->OnShotEnd.Add([fired, at](ShotPtr s) {
    if (s && s->result.result == ShootResult::Result::Score && fired && at) at->OnScore(*fired);
  });
  ball->PlayTrajectory(ShootResult::Result::Score);
}

void ShootingRange::UpdateArc() {
  TrajectoryDisplay* display = arc.Get();
  if (!display) return;
  Trajectory* t = display->GetTrajectory();
  if (!t) return;
  const float phase = arcPeriod > 0 ? hr::Time::GetTime() / arcPeriod : 0;
  // Starts half way and rises first, so the arc sweeps over the basket soon after the start.
  const float s = 0.5f + 0.5f * std::sin(phase * 2 * hr::Mathf::PI);
  // With speeds 7 to 11 and a period of 6, time 0 gives 9, 1.5 s gives 11 and 4.5 s gives 7.
  t->InitialSpeed = arcSpeedMin + (arcSpeedMax - arcSpeedMin) * s;
  display->UpdateDisplay();
  // Read after UpdateDisplay, so it belongs to this frame's speed; an unset wall never counts as
  // hit.
  const bool hits = arcWall && display->LastColliderMet() == arcWall;
  display->SetColor(hits ? arcHitColor : arcMissColor);
}

HR_REFLECT(ShootingRange) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(shooter);
  HR_FIELD(basket);
  HR_FIELD(obstacleAim);
  HR_FIELD(blockedShotIndex);
  HR_FIELD(bonusEvery);
  HR_FIELD(firstShotDelay);
  HR_FIELD(autoShootInterval);
  HR_FIELD(arc);
  HR_FIELD(arcWall);
  HR_FIELD(arcSpeedMin);
  HR_FIELD(arcSpeedMax);
  HR_FIELD(arcPeriod);
  HR_FIELD(arcHitColor);
  HR_FIELD(arcMissColor);
  HR_METHOD(Fire);
}
