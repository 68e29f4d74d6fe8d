/*
 * Holds the data of a level design and the arithmetic on it: the running score, the random
 * money-shot distances and the placing of decor on a circle. Platforms feed points to LevelScore,
 * whose ratio decides the bonus attempts, and the total of attempts is then the count given to LD.
 * LDPositionHelper works apart from this, once at its start or when Apply is called.
 */
#include "game/level/LevelDesign.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/reflect/Reflect.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/level/ShootingGame.h"

void LevelScore::Increment(int value) {
  // The points are added before the event goes out, so listeners read the new total.
  scorePoints += value;
  EventDispatcher::Dispatch(EGlobal::ScorePoint);
}

float LevelScore::Ratio() const {
  if (maxTheoreticalPoints <= 0) return 0.0f;
  const float ratio = static_cast<float>(scorePoints) / static_cast<float>(maxTheoreticalPoints);
  return std::clamp(ratio, 0.0f, 1.0f);
}

std::vector<int> LD::GenerateDistanceForEndgameBasket(int count) const {
  std::vector<int> distances;
  if (count <= 0) return distances;
  // A design with the bounds the wrong way round still gets distances between them.
  float lo = minEndGameBasketDistance, hi = maxEndGameBasketDistance;
  // Written as a negation so that a NaN bound is caught too; every comparison with NaN is false.
  if (!(lo <= hi)) {
    hr::Log::Errorf("LD {}: minEndGameBasketDistance {} is above maxEndGameBasketDistance {}", DebugPath(), lo, hi);
    if (std::isnan(lo) || std::isnan(hi)) lo = hi = 15;
    std::swap(lo, hi);
  }
  distances.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    float v = endGameBasketDistanceCurve.Evaluate(hr::Random::value());
    v = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    // With bounds 15 and 50, a curve value of 0.5 gives 32.5, rounded up to 33. The clamp after
    // rounding keeps a fractional upper bound from being exceeded: 20.2 would otherwise become 21.
    const float d = std::clamp(std::ceil(lo + (hi - lo) * v), lo, hi);
    distances.push_back(static_cast<int>(d));
  }
  std::sort(distances.begin(), distances.end());
  return distances;
}

void LDPositionHelper::Apply() {
  for (const Item& item : items) {
    hr::Transform* t = item.target.Get();
    if (!t) continue;
    // The angle runs from the x axis towards z: 90 degrees at radius 5.5 gives about (0, 0, 5.5).
    const float a = item.angle * hr::Mathf::Deg2Rad;
    const hr::Vector3 local{std::cos(a) * item.radius, 0, std::sin(a) * item.radius};
    t->SetLocalPosition(local);
    // At radius 0 there is no outward direction, so the item keeps its rotation.
    if (hr::V3::Magnitude(local) > 1e-6f) t->SetLocalRotation(hr::Quat::LookRotation(local));
  }
}

HR_REFLECT(LD) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(endgameShootAttempts);
  HR_FIELD(bonusBallTresholds);
  HR_FIELD(minEndGameBasketDistance);
  HR_FIELD(maxEndGameBasketDistance);
  HR_FIELD(endGameBasketDistanceCurve);
  HR_FIELD(shootingPlatforms);
  HR_METHOD(GenerateDistanceForEndgameBasket, "count");
}
HR_REFLECT(LDPositionHelper::Item) {
  HR_FIELD(target);
  HR_FIELD(radius);
  HR_FIELD(angle);
}
HR_REFLECT(LDPositionHelper) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(items);
  HR_METHOD(Apply);
}
