// The money-shot round as the level drives it: spots made from the design's distances, then started
// at its corner like any shooting game; the level reads back the attempts and the money won. The
// round (game/minigame) derives from it, so the level never depends on the round's code.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/Shot.h"
#include "game/level/ShootingGame.h"

class MoneyShotRound : public ShootingGame {
 public:
  // One spot per distance (the design draws them sorted ascending), replacing the previous spots.
  virtual void GenerateMinigame(const std::vector<int32_t>& distances) = 0;
  // The number of spots, one attempt each.
  virtual int AttemptsCount() const = 0;
  // The money of the spot of every shot of the round that scored, in firing order.
  virtual std::vector<int32_t> ScoredSpots() const = 0;
  // The distance of the spot `shot` was fired at; 0 for a shot this round did not fire.
  virtual float SpotDistance(const Shot& shot) const = 0;
};
