/*
 * Runs a round of shots from StartGame to OnOutroEnd. StartGame resets the session and loads a
 * ball; TriggerShoot aims at the basket; Shoot pairs each shot with its ball, whose OnShotEnd
 * leads to ShotEnd for the scoring and, on the last shot, to End. BasicShootingGame fires on
 * touch-downs, shows the shots left, loads a bonus ball for the last of several shots and partly
 * hides its platform at the end.
 */
#include "game/level/ShootingGame.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"
#include "game/analytics/AnalyticsTracker.h"
#include "game/level/Ball.h"
#include "game/level/Basket.h"
#include "game/level/Player.h"
#include "game/level/Shooter.h"

void ShootSession::AddShot(ShotPtr shot, bool& lastShot, bool& isLastLastShot) {
  shotsTaken.push_back(std::move(shot));
  const int taken = static_cast<int>(shotsTaken.size());
  // Both flags are judged after the shot is added. With 3 attempts the second shot sets
  // isLastLastShot (3 == 2 + 1) and the third sets lastShot. With a single attempt isLastLastShot
  // stays false.
  lastShot = taken >= shotAttemptCount;
  isLastLastShot = shotAttemptCount == taken + 1;
}

ShotPtr ShootSession::GetShot(int index) const {
  if (index < 0 || index >= static_cast<int>(shotsTaken.size())) return nullptr;
  return shotsTaken[static_cast<size_t>(index)];
}

// --- ShootingGame ------------------------------------------------------------------------------

Shooter* ShootingGame::CheckedShooter(const char* what) const {
  if (Shooter* s = shooter.Get()) return s;
  hr::Log::Errorf("{}.{}: no shooter on {} (StartGame gives it)", TypeName(), what, DebugPath());
  return nullptr;
}

void ShootingGame::StartGame(Shooter* s) {
  shooter = s;
  shootSession = ShootSession(shootAttempt);
  score = Score(shootAttempt);
  shotToBallDictionnary.clear();
  isLastShot = isLastLastShot = false;
  if (Shooter* sh = CheckedShooter("StartGame")) {
    // The previous run may have left the type at Bonus, and PrepareBall reads it when loading, so
    // it is reset first.
    sh->SetBallToShoot(Ball::BallType::Default);
    sh->PrepareBall();
  }
  OnStart.Invoke();
}

void ShootingGame::Show(bool value) { GetGameObject().SetActive(value); }

std::vector<hr::Vector3> ShootingGame::GetShootingPath(hr::Vector3 target) {
  Shooter* s = CheckedShooter("GetShootingPath");
  if (!s) return {target};
  return s->GetShootingPath(s->shootStartPoint(), target);
}

float ShootingGame::GetShotDuration(const std::vector<hr::Vector3>& path) {
  float length = 0;
  // Sums the straight segments: a path 25 units long at a speed of 100 takes 0.25 s. An empty or
  // one-point path has length 0.
  for (size_t i = 1; i < path.size(); ++i) length += glm::length(path[i] - path[i - 1]);
  const Shooter* s = shooter.Get();
  const float speed = s ? s->shootTrajectorySpeed : 0.0f;
  // Written as a negation so that NaN, which fails every ordered comparison, is caught along with
  // zero and negative speeds.
  if (!(speed > 0) || !std::isfinite(speed)) {
    // A flight time from a zero or bad speed would be endless or NaN; the shot keeps its default.
    hr::Log::Errorf("{}: shootTrajectorySpeed {} cannot time a shot on {}; it flies in 1 s", TypeName(), speed,
                    DebugPath());
    return 1.0f;
  }
  return length / speed;
}

ShotPtr ShootingGame::Shoot(hr::Vector3 targetPos) {
  Shooter* s = CheckedShooter("Shoot");
  if (!s) return nullptr;
  // The index is the number of shots taken so far, so the first shot is 0; it must be read before
  // AddShot.
  auto shot = std::make_shared<Shot>(static_cast<int>(shootSession.shotsTaken.size()), GetShootingPath(targetPos));
  shot->duration = GetShotDuration(shot->path);
  Ball* ball = s->Shoot(shot, true);
  // Stored even when the ball is null; readers of the map must check the ball as well as the
  // entry.
  shotToBallDictionnary[shot] = ball;
  hr::Ref<ShootingGame> self(this);
  // Added ahead of the last shot's End callback, so that the score is counted before the game
  // ends, the same order as in the branch without a ball.
  if (ball) ball->OnShotEnd.Add(this, &ShootingGame::ShotEnd);
  shootSession.AddShot(shot, isLastShot, isLastLastShot);
  if (isLastShot) {
    // The shooter has just scheduled a reload; this cancels it, so no new ball appears in the hand
    // after the last shot. The fired ball has already left lastBall and flies on.
    s->ClearCurrentBall();
    if (ball) {
      // Captures a Ref instead of this, because the ball can finish after the game object is gone.
      ball->OnShotEnd.Add([self](ShotPtr) {
        if (ShootingGame* g = self.Get()) g->End();
      });
    }
  }
  if (!ball) {
    // No ball could be fired: the shot ends here, unscored, so the game still reaches its end.
    hr::Log::Errorf("{}.Shoot: the shooter fired no ball for shot {} on {}", TypeName(), shot->index, DebugPath());
    ShotEnd(shot);
    if (isLastShot) End();
  }
  return shot;
}

void ShootingGame::TriggerShoot() {
  ::Basket* b = basket.Get();
  hr::Transform* target = b ? b->basketTarget.Get() : nullptr;
  if (!target) {
    hr::Log::Errorf("{}.TriggerShoot: no basket with a basketTarget on {}", TypeName(), DebugPath());
    return;
  }
  // Shoot is virtual, so a BasicShootingGame also updates its counter and input subscription here.
  // The shot is given a scoring trajectory afterwards.
  ShotPtr shot = Shoot(target->Position());
  if (!shot) return;
  auto it = shotToBallDictionnary.find(shot);
  if (it != shotToBallDictionnary.end())
    if (Ball* ball = it->second.Get()) ball->PlayTrajectory(ShootResult::Result::Score);
}

void ShootingGame::ShotEnd(ShotPtr shot) {
  if (!shot) return;
  auto it = shotToBallDictionnary.find(shot);
  Ball* ball = it != shotToBallDictionnary.end() ? it->second.Get() : nullptr;
  // The count rises even if the ball is gone, but the basket and OnScore need the ball. Its points
  // are read after the basket has handled it, so a change made there is included.
  if (shot->result.result == ShootResult::Result::Score) {
    ++score.shotScoredCount;
    if (ball) {
      if (::Basket* b = basket.Get()) b->OnScore(*ball);
      OnScore.Invoke(ball->scorePoints);
    }
  }
  OnShotEnd.Invoke(shot);
}

void ShootingGame::End() {
  OnEnd.Invoke();
  // PlayEnd is virtual: a derived game supplies its own outro and must itself raise OnOutroEnd.
  StartCoroutine(PlayEnd());
}

hr::Routine ShootingGame::PlayEnd() {
  co_await hr::WaitForSeconds{1.0f};
  OnOutroEnd.Invoke();
}

void ShootingGame::OnDestroy() {
  OnStart.Clear();
  OnEnd.Clear();
  OnOutroEnd.Clear();
  OnShotEnd.Clear();
  OnScore.Clear();
}

// --- BasicShootingGame -------------------------------------------------------------------------

void BasicShootingGame::OnEnable() { SetRemainingText(shootAttempt); }

void BasicShootingGame::OnDestroy() {
  // The event is static and outlives this game, so a handler left in it would point at a destroyed
  // object.
  Game::Input::ShootInput::OnDownEvent.Remove(this, &ShootingGame::TriggerShoot);
  ShootingGame::OnDestroy();
}

void BasicShootingGame::SetRemainingText(int count) {
  if (hr::Text* t = remainingShotTxt.Get()) t->SetText(std::to_string(count));
}

void BasicShootingGame::StartGame(Shooter* s) {
  ShootingGame::StartGame(s);
  // Once per start, however often the game is started.
  Game::Input::ShootInput::OnDownEvent.Remove(this, &ShootingGame::TriggerShoot);
  Game::Input::ShootInput::OnDownEvent.Add(this, &ShootingGame::TriggerShoot);
  SetRemainingText(shootSession.remainingShotCount());
  if (AnalyticsTracker* tracker = AnalyticsTracker::Instance()) {
    // Removed before adding for the same reason as the touch handler: after a second start the
    // tracker would otherwise receive each shot twice.
    OnShotEnd.Remove(tracker, &AnalyticsTracker::SendShootEvent);
    OnShotEnd.Add(tracker, &AnalyticsTracker::SendShootEvent);
  }
  if (shootAttempt < 1) {
    // Nothing to shoot: the platform ends at once instead of waiting for a shot that never comes.
    hr::Log::Errorf("BasicShootingGame: shootAttempt {} on {}; the platform ends at once", shootAttempt, DebugPath());
    Game::Input::ShootInput::OnDownEvent.Remove(this, &ShootingGame::TriggerShoot);
    End();
  }
}

ShotPtr BasicShootingGame::Shoot(hr::Vector3 targetPos) {
  ShotPtr shot = ShootingGame::Shoot(targetPos);
  if (!shot) return shot;
  // Unsubscribed when the last shot is fired, not when it ends: a touch during its flight would
  // otherwise fire one shot too many.
  if (isLastShot) Game::Input::ShootInput::OnDownEvent.Remove(this, &ShootingGame::TriggerShoot);
  // The reload for the next ball is already scheduled but reads the type only when it runs, so the
  // bonus set now reaches the final ball.
  if (isLastLastShot)
    if (Shooter* s = shooter.Get()) s->SetBallToShoot(Ball::BallType::Bonus);
  SetRemainingText(shootSession.remainingShotCount());
  return shot;
}

void BasicShootingGame::Show(bool value) {
  ShootingGame::Show(value);
  if (hr::GameObject* walkway = pathAccessPlatform.Get()) walkway->SetActive(value);
}

void BasicShootingGame::HidePartially() {
  // Shown first, which turns on the game object and walkway, so that only the listed parts end up
  // hidden.
  Show(true);
  for (const auto& part : hideWhenNotActive)
    if (hr::GameObject* g = part.Get()) g->SetActive(false);
}

void BasicShootingGame::ShowTotally() {
  Show(true);
  for (const auto& part : hideWhenNotActive)
    if (hr::GameObject* g = part.Get()) g->SetActive(true);
}

int BasicShootingGame::MaxPoints() const {
  if (shootAttempt <= 0) return 0;
  // A lone shot uses the default ball, since no shot before it could switch the type to Bonus.
  // With 3 attempts the total is two default balls and one bonus ball.
  if (shootAttempt == 1) return kDefaultBallPoints;
  return (shootAttempt - 1) * kDefaultBallPoints + kBonusBallPoints;
}

void BasicShootingGame::End() {
  // The parts are hidden before the base class raises OnEnd, so its listeners find the platform
  // already reduced.
  HidePartially();
  ShootingGame::End();
}

hr::Routine BasicShootingGame::PlayEnd() {
  co_await hr::WaitForSeconds{kOutroDelay};
  // The basket starts to reduce after the first wait; the second delays OnOutroEnd so that
  // listeners are not told the outro is over at the moment it begins.
  if (::Basket* b = basket.Get()) b->Reduce();
  co_await hr::WaitForSeconds{kShrinkDelay};
  OnOutroEnd.Invoke();
}

HR_REFLECT(ShootingGame) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(shootAttempt);
  HR_FIELD(corner);
  HR_FIELD(basket);
  HR_METHOD(TriggerShoot);
  HR_METHOD(End);
  HR_METHOD(Show, "value");
}
HR_REFLECT(BasicShootingGame) {
  HR_BASE(ShootingGame);
  HR_FIELD(pathAccessPlatform);
  HR_FIELD(hideWhenNotActive);
  HR_FIELD(remainingShotTxt);
  HR_METHOD(HidePartially);
  HR_METHOD(ShowTotally);
}
