/*
 * Implements the generator and the single global stream behind the hr::Random functions. Every
 * draw advances the same state, so adding, removing or reordering a call changes all later results
 * until InitState seeds it again.
 */
#include "engine/math/Random.h"

#include <cmath>

namespace hr {

namespace {
// k must be 1 to 31; with 0 the right shift would be by 32, which is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
  uint64_t x = seed;
  const uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // An all-zero state maps to itself and would yield 0 forever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

// xoshiro128** — small, fast and fully specified, so sequences match across standard libraries.
uint32_t RandomGenerator::NextUInt() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  // The order matters: later lines read words already changed by earlier ones.
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

// 24 bits fit a float exactly, and dividing by 2^24 - 1 makes 1.0 reachable.
float RandomGenerator::Value() { return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1); }

float RandomGenerator::Range(float lo, float hi) { return lo + (hi - lo) * Value(); }

int RandomGenerator::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened first because hi - lo can overflow int. Range(-2, 3) has span 5 and yields -2 to 2.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<int64_t>(NextUInt() % span));
}

}  // namespace hr

namespace hr::Random {

namespace {
RandomGenerator g;
}  // namespace

void InitState(uint64_t seed) { g.Seed(seed); }
uint32_t NextUInt() { return g.NextUInt(); }
float value() { return g.Value(); }
float Range(float lo, float hi) { return g.Range(lo, hi); }
int Range(int lo, int hi) { return g.Range(lo, hi); }

Vector3 insideUnitSphere() {
  for (;;) {
    // Braces evaluate the draws left to right, which keeps the sequence fixed. Points outside the
    // sphere are redrawn, so the number of draws varies.
    const Vector3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vector2 insideUnitCircle() {
  for (;;) {
    const Vector2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vector3 onUnitSphere() {
  for (;;) {
    const Vector3 p = insideUnitSphere();
    const float l = glm::length(p);
    // Very short vectors are redrawn, as their direction would be imprecise.
    if (l > 1e-3f) return p / l;
  }
}

}  // namespace hr::Random
