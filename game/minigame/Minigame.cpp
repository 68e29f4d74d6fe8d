/*
 * Drives the round as a chain of coroutines and input events. StartGame turns the spots into
 * attempts; AttemptStart moves the basket and only then binds the aim handlers; a held touch
 * raises trajectorySpeed until a release or the upper limit calls TriggerShoot. Shoot unbinds the
 * handlers, and the path it asks for judges the arc into lastShotResult, which picks the kind of
 * flight. ShotEnd ends the attempt, and AttemptEnd starts the next one or ends the round.
 * currentAttempt ties these steps together, and spotToShot leads from a shot back to its attempt.
 */
#include "game/minigame/Minigame.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"
#include "game/analytics/AnalyticsTracker.h"
#include "game/core/GameAudio.h"
#include "game/level/Ball.h"
#include "game/level/Basket.h"
#include "game/level/LevelController.h"
#include "game/level/Player.h"
#include "game/level/Shooter.h"
#include "game/screens/MoneyShotScreens.h"
#include "game/trajectory/Trajectory.h"
#include "game/trajectory/TrajectoryDisplay.h"
#include "toolkit/menus/MenuManager.h"

namespace {

using Input = Game::Input::ShootInput;
using CorvaneTools::Menus::Menu;
using CorvaneTools::Menus::MenuList;
using CorvaneTools::Menus::MenuManager;

// The screens are optional: a round played without the Menus scene (tests, the range) simply shows none.
Menu* MenuOf(Menu* (*pick)(const MenuList&)) {
  MenuManager* manager = MenuManager::Instance();
  return manager ? pick(manager->MenuList()) : nullptr;
}
void ShowMenu(Menu* (*pick)(const MenuList&)) {
  if (Menu* m = MenuOf(pick)) m->Show({}, false, {}, true);
}
void HideMenu(Menu* (*pick)(const MenuList&)) {
  if (Menu* m = MenuOf(pick)) m->Hide({}, {}, true);
}
Menu* IntroMenu(const MenuList& l) { return l.MoneyShotIntroMenu(); }
Menu* TutoMenu(const MenuList& l) { return l.MoneyShotTutoMenu(); }
Menu* PrizeMenu(const MenuList& l) { return l.MoneyShotPrizeMenu(); }
Menu* ShotMenu(const MenuList& l) { return l.MinigameShotMenu(); }
Menu* ScoreMenu(const MenuList& l) { return l.ScoreMenu(); }
Menu* LevelTutoMenu(const MenuList& l) { return l.TutoMenu(); }

PlayerCamera* Camera() {
  Player* p = Player::Instance();
  return p ? p->Cam() : nullptr;
}

}  // namespace

// --- spots and start -----------------------------------------------------------------------------

void Minigame::GenerateMinigame(const std::vector<int32_t>& distances) {
  // To be called before StartGame, not during a round: AttemptsCount follows spots, while attempts
  // is built from them once, and AttemptEnd checks an index against the first to use it on the
  // second.
  spots.clear();
  spots.reserve(distances.size());
  for (int32_t d : distances) {
    // 100 money a unit, kept inside int32 for absurd distances.
    const int64_t money =
        std::clamp<int64_t>(int64_t{100} * d, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    spots.push_back({static_cast<float>(d), 0.0f, static_cast<int32_t>(money)});
  }
}

// Walks shotsTaken rather than spotToShot so that the amounts come in firing order; the map is
// sorted by pointer.
std::vector<int32_t> Minigame::ScoredSpots() const {
  std::vector<int32_t> money;
  for (const ShotPtr& shot : shootSession.shotsTaken) {
    if (!shot || shot->result.result != ShootResult::Result::Score) continue;
    auto it = spotToShot.find(shot);
    if (it != spotToShot.end() && it->second) money.push_back(it->second->spot.moneyAmount);
  }
  return money;
}

Minigame* Minigame::Of(const LevelController* level) {
  return level ? dynamic_cast<Minigame*>(level->Minigame()) : nullptr;
}

// The map is keyed by shared pointer and the caller has only a reference, hence the search by
// address. An unknown shot gives 0.
float Minigame::SpotDistance(const Shot& shot) const {
  for (const auto& [s, attempt] : spotToShot)
    if (s.get() == &shot) return attempt ? attempt->spot.distance : 0.0f;
  return 0;
}

void Minigame::StartGame(Shooter* s) {
  // Cleared first: End does nothing while it is set, and a round without spots calls End from
  // here.
  ended_ = false;
  shootAttempt = AttemptsCount();
  ShootingGame::StartGame(s);
  ShowArc(false);
  if (PlayerCamera* cam = Camera()) cam->ChangeToMinigameCamera(-1);
  spotToShot.clear();
  attempts.clear();
  // The attempts are shared and may outlive the round, so their callbacks hold a reference to test
  // rather than a bare this.
  hr::Ref<Minigame> self(this);
  for (const ShootingSpot& spot : spots) {
    auto attempt = std::make_shared<MoneyShotAttempt>(spot);
    attempt->onStart = [self] {
      if (Minigame* m = self.Get()) m->StartAttempt();
    };
    attempt->onEnd = [self] {
      if (Minigame* m = self.Get()) m->EndAttempt();
    };
    attempts.push_back(std::move(attempt));
  }
  HideMenu(ScoreMenu);
  HideMenu(LevelTutoMenu);
  currentAttempt = 0;
  alreadyTouchOnce = false;
  autoShotTouch_.reset();
  lastShotResult = ShootResult::Result::None;
  if (AnalyticsTracker* tracker = AnalyticsTracker::Instance()) {
    // Removed before it is added, so a second StartGame does not make the tracker report each shot
    // twice.
    OnShotEnd.Remove(tracker, &AnalyticsTracker::SendEndgameShootEvent);
    OnShotEnd.Add(tracker, &AnalyticsTracker::SendEndgameShootEvent);
  }
  if (attempts.empty()) {
    // Nothing to play: the round ends at once rather than waiting for a touch that fires nothing.
    hr::Log::Errorf("Minigame.StartGame: no spots on {}; the round ends at once", DebugPath());
    End();
    return;
  }
  ShowMenu(IntroMenu);
  if (auto* intro = dynamic_cast<Menus::MoneyShotIntroMenu*>(MenuOf(IntroMenu))) intro->HideAfterDelay(kIntroHideDelay);
  StartCoroutine(AfterIntro());
  // The analytics tracker's SendEndgameShootEvent is bound to OnShotEnd here once the tracker exists.
}

hr::Routine Minigame::AfterIntro() {
  // The banner is told to hide at 1.4 s and this resumes at 1.5 s, both from the start of the
  // round.
  co_await hr::WaitForSecondsRealtime{kAfterIntroDelay};
  Input::OnDownEvent.Remove(this, &Minigame::FirstDownInput);
  Input::OnDownEvent.Add(this, &Minigame::FirstDownInput);
  ShowMenu(TutoMenu);
  ShowMenu(ShotMenu);
  // The prize menu opens with its badge hidden; AttemptStart shows the amount once the basket has
  // had time to arrive.
  HidePrizeBadge();
  ShowMenu(PrizeMenu);
  // Index 0 exists here, because StartGame returns before starting this routine when there are no
  // attempts.
  attempts[static_cast<size_t>(currentAttempt)]->Start();
}

// Serves the first touch only, then removes itself. UpdateTrajectory calls it directly when the
// finger was down before the handler was bound.
void Minigame::FirstDownInput() {
  HideMenu(TutoMenu);
  Input::OnDownEvent.Remove(this, &Minigame::FirstDownInput);
  alreadyTouchOnce = true;
}

// --- attempts ------------------------------------------------------------------------------------

void Minigame::StartAttempt() { StartCoroutine(AttemptStart()); }
void Minigame::EndAttempt() { StartCoroutine(AttemptEnd()); }

hr::Routine Minigame::AttemptStart() {
  // Held by value, so the attempt stays alive across the wait even if the list is cleared; at()
  // throws on a bad index.
  const AttemptPtr attempt = attempts.at(static_cast<size_t>(currentAttempt));
  ::Basket* b = basket.Get();
  hr::Transform* c = corner.Get();
  if (b && c) {
    // A move still running would pull the same transform towards the old spot.
    basketMove_.Kill();
    // The goal is measured from the corner, not from the last spot: after a spot at 15, one at 25
    // moves the basket by 10.
    basketMove_ = hr::Tweens::Move(b->GetGameObject().GetTransform(),
                                   c->Position() + hr::Vector3(0, 0, attempt->spot.distance), kBasketMoveDuration)
                      .SetEase(hr::Ease::OutCubic);
  } else {
    hr::Log::Errorf("Minigame: no basket or corner on {}; the basket stays where it is", DebugPath());
  }
  // Waits as long as the move takes, so aiming opens on a basket at rest and the arc is not judged
  // against a moving target.
  co_await hr::WaitForSeconds{kBasketMoveDuration};
  // PreCalculateShot takes the display's position as the launch point, so it has to match the
  // shooter's before aiming starts.
  if (TrajectoryDisplay* d = trajectoryDisplay.Get())
    if (Shooter* s = shooter.Get()) d->GetGameObject().GetTransform().SetPosition(s->shootStartPoint());
  ShowPrizeBadge(attempt->spot.moneyAmount);
  // Makes the next touch, held frame or release start its charge from the minimum speed.
  firstDownOnce = false;
  BindAimHandlers();
  OnReadyToShoot.Invoke(attempt);
}

hr::Routine Minigame::AttemptEnd() {
  co_await hr::WaitForSeconds{1.0f};
  // Advanced after the pause; no shot can come from the touch handlers meanwhile, as Shoot has
  // unbound them.
  ++currentAttempt;
  if (currentAttempt < AttemptsCount()) {
    HidePrizeBadge();
    if (PlayerCamera* cam = Camera()) cam->ChangeToMinigameCamera(0.3f);
    co_await hr::WaitForSeconds{0.5f};
    attempts[static_cast<size_t>(currentAttempt)]->Start();
  } else {
    // With the first pause, the round ends 2 s after the last attempt does.
    co_await hr::WaitForSeconds{1.0f};
    End();
  }
}

void Minigame::BindAimHandlers() {
  UnbindAimHandlers();  // once per attempt, however it was reached
  Input::OnHeldEvent.Add(this, &Minigame::UpdateTrajectory);
  Input::OnDownEvent.Add(this, &Minigame::FirstTrajectoryUpdate);
  Input::OnUpEvent.Add(this, &Minigame::TriggerShoot);
}

// Leaves FirstDownInput bound, since that handler belongs to the round and not to one attempt;
// UnbindInput removes both kinds.
void Minigame::UnbindAimHandlers() {
  Input::OnHeldEvent.Remove(this, &Minigame::UpdateTrajectory);
  Input::OnDownEvent.Remove(this, &Minigame::FirstTrajectoryUpdate);
  Input::OnUpEvent.Remove(this, &Minigame::TriggerShoot);
}

// --- aiming --------------------------------------------------------------------------------------

::Trajectory* Minigame::Arc() const {
  TrajectoryDisplay* d = trajectoryDisplay.Get();
  return d ? d->GetTrajectory() : nullptr;
}

void Minigame::ShowArc(bool value) {
  if (TrajectoryDisplay* d = trajectoryDisplay.Get()) d->GetGameObject().SetActive(value);
}

void Minigame::ShowPrizeBadge(int32_t money) {
  ShowMenu(PrizeMenu);
  if (auto* prize = dynamic_cast<Menus::MoneyShotPrizeMenu*>(MenuOf(PrizeMenu))) {
    prize->SetPrize(money);
    prize->ShowPrize(true);
  }
}

void Minigame::HidePrizeBadge() {
  if (auto* prize = dynamic_cast<Menus::MoneyShotPrizeMenu*>(MenuOf(PrizeMenu))) prize->ShowPrize(false);
}

void Minigame::StopCharge() { Game::Sound::Stop(chargeSound_); }

// Starts a charge at the lower limit. The old tone is stopped first, because chargeSound_ keeps a
// single handle and overwriting it would leave that tone with nothing to stop it.
void Minigame::FirstTrajectoryUpdate() {
  trajectorySpeed = trajectorySpeedClamp.x;
  StopCharge();
  chargeSound_ = Game::Sound::Raise(Game::Sound::MoneyShotCharge);
  if (::Trajectory* arc = Arc()) {
    arc->InitialSpeed = trajectorySpeed;
    // A non-null Arc() implies that trajectoryDisplay is set.
    trajectoryDisplay->UpdateDisplay();
  }
  firstDownOnce = true;
}

// The count changes only with a new touch-down: if it was 7 at the automatic shot, it stays 7
// while that finger holds on, and 8 means a new touch.
bool Minigame::HeldThroughAutoShot() const { return autoShotTouch_ && *autoShotTouch_ == Input::TouchDowns(); }

void Minigame::UpdateTrajectory() {
  if (HeldThroughAutoShot()) return;
  if (!alreadyTouchOnce) FirstDownInput();
  // A finger already down when the handlers were bound raised no down event for them, so its first
  // held frame starts the charge and growth begins on the next.
  if (!firstDownOnce) {
    FirstTrajectoryUpdate();
    return;
  }
  ShowArc(true);
  // Kept unclamped for the test below, as the clamped speed can never exceed the limit. From
  // 19.99, a step of 0.02 gives s 20.01: the speed stays at 20 and the shot goes off.
  const float s = trajectorySpeed + trajectoryIncreaseSpeed * hr::Time::DeltaTime();
  trajectorySpeed = std::clamp(s, trajectorySpeedClamp.x, trajectorySpeedClamp.y);
  if (::Trajectory* arc = Arc()) {
    arc->InitialSpeed = trajectorySpeed;
    trajectoryDisplay->UpdateDisplay();
  }
  UpdateColor();
  if (s > trajectorySpeedClamp.y) {
    TriggerShoot();
    // Set after the shot: TriggerShoot returns early for a touch marked here, so marking it first
    // would cancel the shot.
    autoShotTouch_ = Input::TouchDowns();
  }
}

// Compares the arc's height at the target's distance with a window around the target, both
// relative to the launch point. Only y and z count; a sideways offset is not judged.
bool Minigame::PreCalculateShot(hr::Vector3 target, float& rangeToGround, float& distFromSnapping) const {
  rangeToGround = 0;
  // Stays infinite without an arc or a basket, so UpdateColor does not take the shot for a near
  // miss.
  distFromSnapping = std::numeric_limits<float>::infinity();
  const ::Trajectory* arc = Arc();
  const ::Basket* b = basket.Get();
  if (!arc || !b) return false;
  const hr::Vector3 L = arc->GetGameObject().GetTransform().Position();
  const hr::Transform* board = b->backboardHeightRef.Get();
  // Without a backboard reference the window is the snap distance on either side of the target.
  const hr::Vector3 B = board ? board->Position() : target;
  rangeToGround = arc->GetRangeAt(-L.y);
  const float c = arc->Evaluate(std::abs(L.z - target.z));
  const float h = target.y - L.y;
  // Launch at height 1, target at 3, backboard reference 1 away and snap 1: h is 2 and the window
  // runs from 1 to 4. An arc height of 3 scores, 4.5 misses by 0.5, and the bounds themselves
  // score.
  const float low = h - snapDistanceDifficulty;
  const float high = h + glm::length(target - B) + snapDistanceDifficulty;
  if (c < low) {
    distFromSnapping = low - c;
  } else if (c > high) {
    distFromSnapping = c - high;
  } else {
    distFromSnapping = 0;
    return true;
  }
  return false;
}

void Minigame::UpdateColor() {
  ::Basket* b = basket.Get();
  // Uses the same judgement as the release, so the score colour means that letting go now scores.
  // With a threshold of 5, a miss by 0.5 gets the near colour and one by exactly 5 the default.
  hr::Transform* target = b ? b->basketTarget.Get() : nullptr;
  TrajectoryDisplay* d = trajectoryDisplay.Get();
  if (!target || !d) return;
  float range = 0, dist = 0;
  if (PreCalculateShot(target->Position(), range, dist))
    d->SetColor(scoreTrajectoryColor);
  else
    d->SetColor(dist < almostTreshold ? almostTrajectoryColor : defaultTrajectoryColor);
}

float Minigame::EffectRate(float distance) {
  // Linear between the two distances: a spot at 32.5 gives 0.5.
  return std::clamp((distance - kMinEffectDistance) / (kMaxEffectDistance - kMinEffectDistance), 0.0f, 1.0f);
}

// --- firing --------------------------------------------------------------------------------------

hr::Vector3 Minigame::GetShootEndPosition(hr::Vector3 target) {
  // More than a query: each call overwrites lastShotResult, which TriggerShoot reads to choose the
  // flight.
  float range = 0, dist = 0;
  if (PreCalculateShot(target, range, dist)) {
    lastShotResult = ShootResult::Result::Score;
    return target;
  }
  lastShotResult = ShootResult::Result::Miss;
  const ::Trajectory* arc = Arc();
  if (!arc) return target;
  // The arc runs along +z, so a launch at z 2 with a range of 9 lands at z 11 with x unchanged.
  const hr::Vector3 L = arc->GetGameObject().GetTransform().Position();
  // An arc that never comes down to the ground (-1) lands where it starts rather than behind it.
  return {L.x, 0.0f, L.z + std::max(range, 0.0f)};
}

// Asking for a path judges the arc as it stands, so the speed must be final before this is called.
std::vector<hr::Vector3> Minigame::GetShootingPath(hr::Vector3 target) {
  return ShootingGame::GetShootingPath(GetShootEndPosition(target));
}

float Minigame::GetShotDuration(const std::vector<hr::Vector3>& path) {
  // With limits 0.5 and 2, a computed 3 s becomes 2 and 0.2 s becomes 0.5.
  return std::clamp(ShootingGame::GetShotDuration(path), trajectorDurationClamp.x, trajectorDurationClamp.y);
}

ShotPtr Minigame::Shoot(hr::Vector3 targetPos) {
  // Comes first, so an attempt gets one shot from the handlers, whether by release or by holding
  // on; AttemptStart binds them again.
  UnbindAimHandlers();
  ShotPtr shot = ShootingGame::Shoot(targetPos);
  // A shot fired outside the attempts gets no entry, and ShotEnd then logs it instead of moving
  // the round on.
  if (shot && currentAttempt >= 0 && currentAttempt < static_cast<int>(attempts.size()))
    spotToShot[shot] = attempts[static_cast<size_t>(currentAttempt)];
  return shot;
}

void Minigame::TriggerShoot() {
  ::Basket* b = basket.Get();
  hr::Transform* target = b ? b->basketTarget.Get() : nullptr;
  if (!target) {
    hr::Log::Errorf("Minigame.TriggerShoot: no basket with a basketTarget on {}", DebugPath());
    return;
  }
  // The release of the finger that already fired the last attempt by holding on is not a shot.
  if (HeldThroughAutoShot()) return;
  // A release without its touch-down (the finger was already down when the attempt became ready)
  // fires at the minimum speed rather than at whatever the last attempt left.
  if (!firstDownOnce) FirstTrajectoryUpdate();
  ShotPtr shot = Shoot(target->Position());  // judges the arc into lastShotResult
  const ShootResult::Result judged = lastShotResult;
  if (shot) {
    auto it = shotToBallDictionnary.find(shot);
    Ball* ball = it != shotToBallDictionnary.end() ? it->second.Get() : nullptr;
    if (ball) {
      // A miss is launched with the speed and angle of the drawn arc: speed 10 at 45 degrees gives
      // about 7.07 up and 7.07 forward. A score needs no velocity, since it follows the path.
      if (judged == ShootResult::Result::Miss) {
        const ::Trajectory* arc = Arc();
        const float angle = (arc ? arc->Angle : 0.0f) * ::Trajectory::kDeg2Rad;
        ball->PlayTrajectory(hr::Vector3(0, std::sin(angle), std::cos(angle)) * trajectorySpeed,
                             ShootResult::Result::Miss);
      } else {
        ball->PlayTrajectory(ShootResult::Result::Score);
      }
      if (shot->duration > kFocusAfterFlight) StartCoroutine(Focus(ball));
    }
  }
  StopCharge();
  ShowArc(false);
  HidePrizeBadge();
}

// The ball and the camera are looked up again after each wait, because either may have gone in the
// meantime.
hr::Routine Minigame::Focus(hr::Ref<Ball> ball) {
  co_await hr::WaitForSeconds{kFocusDelay};
  Ball* b = ball.Get();
  PlayerCamera* cam = Camera();
  if (!b || !cam) co_return;
  cam->ChangeToShootTravelCamera(b);
  // The camera follows the ball only on its way to the basket: once the ball has reached it, come
  // down, or flown on past it (or after kLongestFollow), the camera stays where it is and turns to
  // the basket, so the basket is in the frame for the score or the miss and no empty ground is
  // followed until the attempt ends.
  ::Basket* bk = basket.Get();
  hr::Ref<hr::Transform> target = bk ? bk->basketTarget.Get() : nullptr;
  for (float followed = 0; followed < kLongestFollow; followed += hr::Time::DeltaTime()) {
    b = ball.Get();
    if (!b || !b->isInShotTrajectory) break;
    // Shots fly along +z, so a greater z means the ball has passed the basket.
    if (target && b->GetTransform().Position().z > target->Position().z) break;
    co_await hr::NextFrame;
  }
  if (PlayerCamera* c = Camera()) c->HoldShootTravelCamera(target.Get());
}

// --- end -----------------------------------------------------------------------------------------

void Minigame::ShotEnd(ShotPtr shot) {
  // Does not call the base version, so the counting and the events for this round all happen here.
  if (!shot) return;
  auto ballIt = shotToBallDictionnary.find(shot);
  Ball* ball = ballIt != shotToBallDictionnary.end() ? ballIt->second.Get() : nullptr;
  auto attemptIt = spotToShot.find(shot);
  const AttemptPtr attempt = attemptIt != spotToShot.end() ? attemptIt->second : nullptr;
  if (shot->result.result == ShootResult::Result::Score) {
    // Counted even if the ball is gone; the basket effects and the points event need the ball.
    ++score.shotScoredCount;
    if (ball) {
      const float rate = EffectRate(attempt ? attempt->spot.distance : 0.0f);
      if (::Basket* b = basket.Get()) b->OnScoreForMinigame(*ball, rate, rate);
      OnScore.Invoke(ball->scorePoints);
    }
  }
  // Listeners run after the score is updated and before the attempt ends, so currentAttempt still
  // names this shot's attempt.
  OnShotEnd.Invoke(shot);
  if (attempt)
    attempt->End();
  else
    hr::Log::Errorf("Minigame.ShotEnd: shot {} belongs to no attempt on {}", shot->index, DebugPath());
}

void Minigame::End() {
  // Reached twice at the last attempt (the last ball's flight end, then the attempt's end): the
  // round ends, and says so, once.
  if (ended_) return;
  // Set before the base End, so a call to End made from within it returns at once.
  ended_ = true;
  StopCharge();
  ShootingGame::End();
  UnbindInput();
}

// Only this round's own handlers: the shooting input's other listeners are not the round's to drop.
void Minigame::UnbindInput() {
  UnbindAimHandlers();
  Input::OnDownEvent.Remove(this, &Minigame::FirstDownInput);
}

void Minigame::OnDestroy() {
  // The input events outlive the round, and the handlers bound to them point to this object, so
  // they have to go before it does; the move and the tone are stopped for the same reason.
  basketMove_.Kill();
  StopCharge();
  UnbindInput();
  ShootingGame::OnDestroy();
}

HR_REFLECT(Minigame::ShootingSpot) {
  HR_FIELD(distance);
  HR_FIELD(difficultyModifier);
  HR_FIELD(moneyAmount);
}
// Only the settings are listed. Attempts, the shot map and the charge state are left out, as
// StartGame and each attempt set them up afresh.
HR_REFLECT(Minigame) {
  HR_BASE(MoneyShotRound);
  HR_FIELD(spots);
  HR_FIELD(trajectoryDisplay);
  HR_FIELD(trajectoryIncreaseSpeed);
  HR_FIELD(trajectorySpeedClamp);
  HR_FIELD(trajectorDurationClamp);
  HR_FIELD(snapDistanceDifficulty);
  HR_FIELD(almostTreshold);
  HR_FIELD(defaultTrajectoryColor);
  HR_FIELD(almostTrajectoryColor);
  HR_FIELD(scoreTrajectoryColor);
  HR_METHOD(TriggerShoot);
}
