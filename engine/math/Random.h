// The global seedable random generator. The same seed gives the same sequence on every platform.
#pragma once

#include <cstdint>

#include "engine/math/Math.h"

namespace hr {

// One xoshiro128** stream seeded through SplitMix64. The global generator below is one; a caller that
// must not shift the game's sequence (the bot) keeps its own.
class RandomGenerator {
 public:
  explicit RandomGenerator(uint64_t seed = 0) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextUInt();
  float Value();  // [0, 1]
  float Range(float minInclusive, float maxInclusive);
  // Exclusive max; min when max <= min.
  int Range(int minInclusive, int maxExclusive);

 private:
  uint32_t s_[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};
};

}  // namespace hr

namespace hr::Random {

void InitState(uint64_t seed);
float value();  // [0, 1]
// Inclusive float range.
float Range(float minInclusive, float maxInclusive);
// Integer range with exclusive max; returns min when max <= min.
int Range(int minInclusive, int maxExclusive);
Vector3 insideUnitSphere();
Vector2 insideUnitCircle();
Vector3 onUnitSphere();
uint32_t NextUInt();

}  // namespace hr::Random
