/*
 * Keeps a ball in the hand and turns it into a fired one. PrepareBall spawns it under the hand;
 * Shoot detaches it, gives it its shot and schedules Reload, which calls PrepareBall again.
 * lastBall is the ball in the hand, empty between a shot and the next load.
 */
#include "game/level/Shooter.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/core/GameAudio.h"
#include "game/level/BallContacts.h"
#include "game/trajectory/Trajectory.h"
#include "toolkit/core/Spawnery.h"

using CorvaneTools::Spawnery::Spawnery;
using hr::Vector3;

void Shooter::Awake() { ballType = Ball::BallType::Default; }

hr::Transform& Shooter::Hand() const { return shootOrigin ? *shootOrigin : GetTransform(); }

Vector3 Shooter::shootStartPoint() const { return Hand().Position(); }

void Shooter::PrepareBall() {
  // ballType is read at load time, so SetBallToShoot affects the next load and not a ball already
  // in the hand.
  const hr::Ref<hr::Prefab>& prefab = ballType == Ball::BallType::Bonus ? bonusBallPrefab : defaultballPrefab;
  if (!prefab) {
    hr::Log::Errorf("Shooter: no {} ball template is set ({})", ballType == Ball::BallType::Bonus ? "bonus" : "default",
                    DebugPath());
    return;
  }
  hr::Transform& hand = Hand();
  Ball* ball = Spawnery::Instantiate<Ball>(*prefab, hand.Position(), hr::Quat::identity, &hand);
  if (!ball) {
    hr::Log::Errorf("Shooter: the template {} has no Ball on its root ({})", prefab->AssetPath(), DebugPath());
    return;
  }
  lastBall = ball;
  ball->shooter = this;
  ball->type = ballType;
}

void Shooter::StopReload() {
  if (reloading) StopCoroutine(reloading);
  reloading = {};
}

void Shooter::ClearCurrentBall() {
  StopReload();
  if (lastBall) Spawnery::Destroy(lastBall.Get());
  lastBall.Reset();
}

hr::Routine Shooter::Reload() {
  co_await hr::WaitForSeconds{kReloadDelay};
  // Cleared first because this coroutine is about to finish, leaving StopReload nothing to stop.
  reloading = {};
  PrepareBall();
}

Ball* Shooter::Shoot(ShotPtr shot, bool jump) {
  // Firing before the reload is due finds the hand empty, so the pending reload is cancelled and a
  // ball loaded now.
  if (!lastBall) {
    StopReload();
    PrepareBall();
  }
  Ball* ball = lastBall.Get();
  if (!ball) return nullptr;
  // Detached from the hand first, so the hand's motion no longer carries the ball.
  ball->GetTransform().SetParent(&GetTransform().Root(), true);
  ball->AffectShot(std::move(shot));
  OnShoot.Invoke();
  Game::Sound::Raise(Game::Sound::Throw);
  Spawnery::Destroy(ball, kBallLifetime);
  if (jump && jumper) jumper->Jump(0, {});
  // Once this is empty, ClearCurrentBall cannot take back the ball in flight.
  lastBall.Reset();
  StopReload();
  reloading = StartCoroutine(Reload());
  return ball;
}

std::vector<Vector3> Shooter::GetShootingPath(Vector3 start, Vector3 end) {
  float h = Trajectory::GetMaxHeightFromRange(shootAngle, glm::length(end - start));
  if (!std::isfinite(h)) {
    // An angle of 0 (or past 90 degrees) has no arc of that range; a flat path keeps NaN out of the
    // ball's transform, its tween and the physics.
    if (!badAngleLogged_)
      hr::Log::Errorf("Shooter: shootAngle {} gives no arc; shots fly flat ({})", shootAngle, DebugPath());
    badAngleLogged_ = true;
    h = 0;
  }
  std::vector<Vector3> path(kPathPointCount);
  for (int i = 0; i < kPathPointCount; ++i) {
    // Dividing by the count minus one makes t exactly 0 and 1 at the ends, in steps of 1/9. The
    // curve scales the height: with h at 4 and a curve value of 0.5 the point is raised by 2. The
    // path meets start and end exactly only if the curve is 0 there.
    const float t = static_cast<float>(i) / static_cast<float>(kPathPointCount - 1);
    path[static_cast<size_t>(i)] = start + (end - start) * t + hr::Vec3::up * (h * shootCurve.Evaluate(t));
  }
  return path;
}

HR_REFLECT(Shooter) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(shootTrajectorySpeed);
  HR_FIELD(defaultballPrefab);
  HR_FIELD(bonusBallPrefab);
  HR_FIELD(shootAngle);
  HR_FIELD(shootCurve);
  HR_FIELD(shootOrigin);
  HR_FIELD(jumper);
  HR_FIELD(ballType);
  HR_METHOD(PrepareBall);
  HR_METHOD(ClearCurrentBall);
}
