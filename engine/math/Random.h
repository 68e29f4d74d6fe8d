// The global seedable random generator. The same seed gives the same sequence on every platform.
#pragma once

#include <cstdint>

#include "engine/math/Math.h"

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
