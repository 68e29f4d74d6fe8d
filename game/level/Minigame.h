// The money-shot round after the last platform: baskets at generated distances, shot from the round's
// corner. What the level controller needs of it; the round's own rules are built on this type.
#pragma once

#include <cstdint>
#include <vector>

#include "game/level/ShootingGame.h"

class Minigame : public ShootingGame {
 public:
  // Sets the round up for baskets at these distances (nearest first).
  virtual void GenerateMinigame(const std::vector<int>& distances) { basketDistances = distances; }

  // The money of the spot of every shot of the round that scored.
  virtual std::vector<int32_t> ScoredSpots() const { return {}; }

  std::vector<int> basketDistances;

  const char* TypeName() const override { return "Minigame"; }
};
