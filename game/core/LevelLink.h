// The running level as the flow commands and the result screens see it: its state, its score,
// the money-shot outcome, and the component that hosts the flow's timed routines. The level
// controller registers itself when it wakes; callers fetch Current() each time (null while no level
// runs, or once the controller is gone with its scene).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"

class Shot;

class LevelLink {
 public:
  enum class LevelState : int32_t { Started = 0, Ended = 1 };

  virtual ~LevelLink() = default;
  virtual LevelState State() const = 0;
  // Points scored in this level, and their share of the level's theoretical maximum (0..1).
  virtual int32_t ScorePoints() const = 0;
  virtual float ScoreRatio() const = 0;
  // The score ratios that each earn one more money-shot attempt.
  virtual std::vector<float> BonusBallTresholds() const = 0;
  // The money of the spot of every money-shot shot whose result is a score.
  virtual std::vector<int32_t> ScoredMoneyShotSpots() const = 0;
  // The money-shot round's number of attempts, and the distance of the spot a shot of the round was
  // taken from (0 for a shot of no spot). A level without a round has none of either.
  virtual int32_t MoneyShotAttemptsCount() const { return 0; }
  virtual float MoneyShotSpotDistance(const Shot&) const { return 0; }
  // The component the flow's timed routines run on (they stop with the level scene).
  virtual hr::Behaviour& RoutineHost() = 0;
  // The money-shot round's attempts: the design's base count and the bonus ones the score earned.
  virtual int BaseEndgameAttempt() const { return 0; }
  virtual int BonusGameAttempt() const { return 0; }
  // The round, a MoneyShotLink, for the screens that follow its shots; null when there is none.
  virtual hr::Behaviour* MoneyShotRound() { return nullptr; }

  static LevelLink* Current();
  // `controller` must implement LevelLink; the newest registration wins.
  static void Register(hr::Behaviour& controller);
  static void ResetStatics();
};
