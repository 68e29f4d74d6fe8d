// A level design: the template whose root LD lists the platforms of one level and the money-shot
// settings; the level's score; and the helper that places decor of a design on a circle.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/AnimationCurve.h"

namespace hr {
class Transform;
}
class BasicShootingGame;

// The points of the running level against the most it can give.
class LevelScore {
 public:
  explicit LevelScore(int maxTheoreticalPoints = 0) : maxTheoreticalPoints(maxTheoreticalPoints) {}

  // Adds the points and announces ScorePoint.
  void Increment(int value);
  // scorePoints / maxTheoreticalPoints within [0, 1]; 0 for a level that cannot give points.
  float Ratio() const;

  int scorePoints = 0;
  int maxTheoreticalPoints = 0;
};

class LD : public hr::Behaviour {
 public:
  // `count` money-shot basket distances, nearest first, each within [min, max] distance.
  std::vector<int> GenerateDistanceForEndgameBasket(int count) const;

  int endgameShootAttempts = 2;
  std::vector<float> bonusBallTresholds;  // score ratios in [0, 1]; each reached earns one more attempt
  float minEndGameBasketDistance = 15;
  float maxEndGameBasketDistance = 50;
  hr::AnimationCurve endGameBasketDistanceCurve = hr::AnimationCurve::Linear(0, 0, 1, 1);
  std::vector<hr::Ref<BasicShootingGame>> shootingPlatforms;  // in visiting order; two or more

};

// Places decor of a design on a circle around the helper's object, each item looking outwards.
class LDPositionHelper : public hr::Behaviour {
 public:
  struct Item {
    hr::Ref<hr::Transform> target;
    float radius = 5.5f;
    float angle = 250;  // degrees
  };

  void Apply();

  std::vector<Item> items;

  void Start() override { Apply(); }
};
