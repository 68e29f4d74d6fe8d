// The money-shot round that closes a level: one attempt per spot, the basket sliding away to the
// spot, a held finger growing the aiming arc, the shot judged at release by the arc alone (a score
// flies the scripted path into the basket, a miss is a physics flight along the drawn arc).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"
#include "game/core/GameAudio.h"
#include "game/core/MoneyShotLink.h"
#include "game/level/MoneyShotRound.h"

class LevelController;
class Trajectory;
class TrajectoryDisplay;

class Minigame : public MoneyShotRound, public MoneyShotLink {
 public:
  struct ShootingSpot {
    float distance = 15;           // from the corner, along world +z
    float difficultyModifier = 0;  // kept with the spot, read by nothing (the judging included)
    int32_t moneyAmount = 500;
  };

  class MoneyShotAttempt {
   public:
    MoneyShotAttempt() = default;
    explicit MoneyShotAttempt(ShootingSpot s) : spot(s) {}
    void Start() {
      if (onStart) onStart();
    }
    void End() {
      if (onEnd) onEnd();
    }
    ShootingSpot spot;
    std::function<void()> onStart;
    std::function<void()> onEnd;
  };
  using AttemptPtr = std::shared_ptr<MoneyShotAttempt>;

  // Real-time delays of the intro (the banner hides itself), and the game-time steps of an attempt.
  static constexpr float kIntroHideDelay = 1.4f;
  static constexpr float kAfterIntroDelay = 1.5f;
  static constexpr float kBasketMoveDuration = 0.5f;
  static constexpr float kFocusAfterFlight = 1.0f;  // flights longer than this get the travel camera
  static constexpr float kFocusDelay = 0.5f;
  static constexpr float kLongestFollow = 1.5f;  // seconds the travel camera follows a ball at most
  static constexpr float kMinEffectDistance = 15, kMaxEffectDistance = 50;

  // The level's round when it is this one (none without a level or a round).
  static Minigame* Of(const LevelController* level);

  // One spot per distance, worth 100 money per unit of distance.
  void GenerateMinigame(const std::vector<int32_t>& distances) override;
  std::vector<int32_t> ScoredSpots() const override;
  int AttemptsCount() const override { return static_cast<int>(spots.size()); }
  float SpotDistance(const Shot& shot) const override;
  const std::vector<AttemptPtr>& Attempts() const { return attempts; }
  int CurrentAttempt() const { return currentAttempt; }
  // What the shot counter follows.
  const std::vector<ShotPtr>& ShotsTaken() const override { return shootSession.shotsTaken; }
  hr::Event<ShotPtr>& ShotEndEvent() override { return OnShotEnd; }

  void StartGame(Shooter* shooter) override;
  ShotPtr Shoot(hr::Vector3 targetPos) override;
  void TriggerShoot() override;
  std::vector<hr::Vector3> GetShootingPath(hr::Vector3 target) override;
  float GetShotDuration(const std::vector<hr::Vector3>& path) override;
  void End() override;
  void ShotEnd(ShotPtr shot) override;

  // Touch handlers, bound to the shooting input's events.
  void FirstDownInput();
  void FirstTrajectoryUpdate();
  void UpdateTrajectory();

  // Judges the arc as drawn now against `target`: true for a score. rangeToGround is where the arc
  // comes down to height 0; distFromSnapping how far the arc passes outside the window (0 inside).
  bool PreCalculateShot(hr::Vector3 target, float& rangeToGround, float& distFromSnapping) const;
  // Judges and keeps the result: the target on a score, the arc's landing point on a miss.
  hr::Vector3 GetShootEndPosition(hr::Vector3 target);
  void UpdateColor();
  // Spot distance to the basket effects' rate: 0 at 15 or less, 1 at 50 or more.
  static float EffectRate(float distance);

  std::vector<ShootingSpot> spots;
  hr::Ref<TrajectoryDisplay> trajectoryDisplay;
  float trajectoryIncreaseSpeed = 1;
  hr::Vector2 trajectorySpeedClamp{5, 20};
  hr::Vector2 trajectorDurationClamp{0.5f, 2};
  float snapDistanceDifficulty = 1;
  float almostTreshold = 5;
  hr::Color defaultTrajectoryColor{1, 1, 1, 1};
  hr::Color almostTrajectoryColor{1, 1, 1, 1};
  hr::Color scoreTrajectoryColor{0, 1, 0, 1};
  std::vector<AttemptPtr> attempts;
  std::map<ShotPtr, AttemptPtr> spotToShot;
  int32_t currentAttempt = 0;
  float trajectorySpeed = 0;
  ShootResult::Result lastShotResult = ShootResult::Result::None;
  bool alreadyTouchOnce = false;
  bool firstDownOnce = false;
  hr::Event<AttemptPtr> OnReadyToShoot;

  void OnDestroy() override;

 private:
  hr::Routine AfterIntro();
  hr::Routine AttemptStart();
  hr::Routine AttemptEnd();
  hr::Routine Focus(hr::Ref<Ball> ball);
  void StartAttempt();
  void EndAttempt();
  void BindAimHandlers();
  void UnbindAimHandlers();
  void UnbindInput();
  void ShowArc(bool value);
  ::Trajectory* Arc() const;
  void ShowPrizeBadge(int32_t money);
  void HidePrizeBadge();
  void StopCharge();

  // The finger that held on through an automatic shot: until a new touch-down, its held frames and
  // its release belong to no attempt.
  bool HeldThroughAutoShot() const;

  hr::Tween basketMove_;
  Game::Sound::Playing chargeSound_;       // the rising tone while the finger is held
  bool ended_ = false;                     // End has run for this round
  std::optional<uint64_t> autoShotTouch_;  // the shooting input's touch-down count at the automatic shot
};
