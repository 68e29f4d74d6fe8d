// Shooting games: a spot of the level with a basket and a number of shots, each fired by one touch.
// ShootingGame is the base of the level's platforms (BasicShootingGame) and of the money-shot round;
// ShootSession records the shots of a game.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "game/core/Shot.h"

namespace hr {
class Text;
}
class Ball;
class Basket;
class Shooter;

class ShootSession {
 public:
  explicit ShootSession(int shotAttempt = 0) : shotAttemptCount(shotAttempt) {}

  // Appends the shot; lastShot: the attempts are spent; isLastLastShot: one attempt is left.
  void AddShot(ShotPtr shot, bool& lastShot, bool& isLastLastShot);
  // None for an index outside the shots taken.
  ShotPtr GetShot(int index) const;
  int remainingShotCount() const { return shotAttemptCount - static_cast<int>(shotsTaken.size()); }

  int shotAttemptCount = 0;
  std::vector<ShotPtr> shotsTaken;  // in firing order
};

class ShootingGame : public hr::Behaviour {
 public:
  struct Score {
    explicit Score(int total = 0) : totalShotCount(total) {}
    // 0 for a game without attempts (rather than a division by zero).
    float scoreRatio() const {
      return totalShotCount > 0 ? static_cast<float>(shotScoredCount) / static_cast<float>(totalShotCount) : 0.0f;
    }
    int totalShotCount = 0;
    int shotScoredCount = 0;
  };

  int ShootAttempts() const { return shootAttempt; }
  hr::Transform* Corner() const { return corner.Get(); }
  ::Basket* Basket() const { return basket.Get(); }

  // Virtual operations, in the order derived games see them.
  virtual void StartGame(Shooter* shooter);
  virtual void Show(bool value);
  virtual ShotPtr Shoot(hr::Vector3 targetPos);
  virtual void TriggerShoot();
  virtual std::vector<hr::Vector3> GetShootingPath(hr::Vector3 target);
  virtual float GetShotDuration(const std::vector<hr::Vector3>& path);
  virtual void End();
  virtual hr::Routine PlayEnd();
  virtual void ShotEnd(ShotPtr shot);

  int shootAttempt = 3;
  hr::Ref<hr::Transform> corner;
  hr::Ref<::Basket> basket;
  ShootSession shootSession;
  Score score;
  hr::Ref<::Shooter> shooter;
  std::map<ShotPtr, hr::Ref<Ball>> shotToBallDictionnary;
  bool isLastShot = false;
  bool isLastLastShot = false;

  hr::Event<> OnStart;
  hr::Event<> OnEnd;
  hr::Event<> OnOutroEnd;
  hr::Event<ShotPtr> OnShotEnd;
  hr::Event<int> OnScore;

  void OnDestroy() override;

 protected:
  // The shooter given by StartGame, or null (logged with the operation's name).
  ::Shooter* CheckedShooter(const char* what) const;
};

// A platform of the level: its walkway is shown and hidden with it, some parts only when it is fully
// shown, and a counter on it shows the shots left.
class BasicShootingGame : public ShootingGame {
 public:
  void StartGame(Shooter* shooter) override;
  void Show(bool value) override;
  ShotPtr Shoot(hr::Vector3 targetPos) override;
  void End() override;
  hr::Routine PlayEnd() override;

  // Shown, without the parts that wait for it to be the next platform.
  void HidePartially();
  void ShowTotally();

  // What a perfect run of this platform scores: a point per default ball and two for the bonus ball,
  // which only a platform of two shots or more fires (a single shot is a default ball).
  static constexpr int kDefaultBallPoints = 1, kBonusBallPoints = 2;
  int MaxPoints() const;

  static constexpr float kOutroDelay = 1.0f;   // seconds of game time before the basket shrinks
  static constexpr float kShrinkDelay = 0.2f;  // and after

  hr::Ref<hr::GameObject> pathAccessPlatform;
  std::vector<hr::Ref<hr::GameObject>> hideWhenNotActive;
  hr::Ref<hr::Text> remainingShotTxt;

  void OnEnable() override;
  void OnDestroy() override;

 private:
  void SetRemainingText(int count);
};
