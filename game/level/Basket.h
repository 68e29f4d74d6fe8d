// A shooting game's basket: what balls aim at, and the celebration of a score (effects by size, a
// shake, the points label).
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"

namespace hr {
class ParticleSystem;
}
namespace Brightkit {
class ScaleTween;
class Shaker;
}  // namespace Brightkit
class Ball;
class ShotPointsDisplay;

class Basket : public hr::Behaviour {
 public:
  hr::Ref<hr::Transform> basketTarget;               // where balls aim
  hr::Ref<hr::Transform> backboardHeightRef;         // the money shot's aim height
  hr::Ref<ShotPointsDisplay> pointDisplayRef;        // the points label, copied from the pool
  std::vector<hr::Ref<hr::ParticleSystem>> scoreFx;  // small to big
  std::vector<hr::Ref<hr::ParticleSystem>> moneyFx;  // small to big
  hr::Ref<Brightkit::ScaleTween> scaler;
  hr::Ref<Brightkit::Shaker> shaker;

  // A level ball scored: the small effect for a default ball, the big one for a bonus ball, a shake,
  // and the points label for a ball worth more than one point.
  void OnScore(Ball& ball);
  void OnScoreForMinigame(Ball& ball, float scoreRate, float moneyRate);
  // Plays effect `index`, clamped into the array.
  void PlayScoreFX(int index);
  // Plays the effect at rate (clamped to 0..1) of the array, halves rounding to the even index.
  void PlayScoreFXByRate(float rate);
  void PlayMoneyFX(int index);
  void PlayMoneyFXByRate(float rate);
  // The basket's scale animation (the platform's outro).
  void Reduce();

  // The index PlayScoreFXByRate and PlayMoneyFXByRate use for an array of count effects.
  static int IndexForRate(float rate, int count);


 private:
  void Shake();
  static void PlayFx(const std::vector<hr::Ref<hr::ParticleSystem>>& fx, int index);
};
