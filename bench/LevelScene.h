// The level-sized scene the physics benchmarks share: ~30 boxes (obstacles and walls), 10 trigger
// zones and 20 balls thrown among them, the same on the engine side and on the plain-Bullet side.
#pragma once

#include <algorithm>
#include <random>
#include <vector>

#include "engine/math/Math.h"

namespace bench_scene {

using hr::Vector3;

// The least of the repetitions: on a shared machine the fastest run is the one least disturbed.
inline double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

constexpr int kGroundLayer = 10, kObstacleLayer = 11, kTriggerLayer = 12;
constexpr uint32_t kArcMask = (1u << kGroundLayer) | (1u << kObstacleLayer);
constexpr int kSegments = 150;
constexpr float kDt = 0.02f;

struct BoxSpec {
  Vector3 center, size;
  float yaw;  // degrees
  int layer;
  bool trigger;
};
struct BallSpec {
  Vector3 position, velocity;
};
struct Scene {
  std::vector<BoxSpec> boxes;
  std::vector<BallSpec> balls;
};

// With groundBox, the ground is a 40 x 60 box first in the list; without, the caller lays its own.
inline Scene MakeScene(bool groundBox) {
  std::mt19937 rng(1234);
  auto U = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
  Scene s;
  if (groundBox) s.boxes.push_back({{0, -0.5f, 20}, {40, 1, 60}, 0, kGroundLayer, false});
  for (int i = 0; i < 29; ++i) {
    const Vector3 size(U(1, 4), U(1, 6), U(1, 4));
    s.boxes.push_back({{U(-15, 15), size.y / 2, U(6, 45)}, size, U(0, 90), i % 3 == 0 ? 0 : kObstacleLayer, false});
  }
  for (int i = 0; i < 10; ++i) s.boxes.push_back({{U(-12, 12), 3, U(6, 40)}, {3, 3, 3}, 0, kTriggerLayer, true});
  for (int i = 0; i < 20; ++i) s.balls.push_back({{U(-8, 8), U(1.5f, 3), U(0, 2)}, {U(-2, 2), U(5, 9), U(7, 12)}});
  return s;
}

}  // namespace bench_scene
