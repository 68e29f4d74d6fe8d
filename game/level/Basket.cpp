/*
 * Celebrates a score with particle effects, sounds, a shake and, for a level ball worth more than
 * one point, a pooled points label. Level scores choose an effect by ball type, minigame scores by
 * two rates that IndexForRate turns into indices. Both ways end in PlayFx, which guards the array
 * access.
 */
#include "game/level/Basket.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/GameAudio.h"
#include "game/level/Ball.h"
#include "game/level/ShotPointsDisplay.h"
#include "game/screens/ScaleTween.h"
#include "game/screens/Shaker.h"
#include "toolkit/core/Spawnery.h"

void Basket::OnScore(Ball& ball) {
  // Index 1 is only a wish: with a single effect in scoreFx, PlayFx clamps it to 0 and a bonus
  // ball plays the same one.
  PlayScoreFX(ball.type == Ball::BallType::Bonus ? 1 : 0);
  Game::Sound::Raise(Game::Sound::Swish);
  if (ball.type == Ball::BallType::Bonus) Game::Sound::Raise(Game::Sound::BonusBall);
  Shake();
  if (ball.scorePoints > 1 && pointDisplayRef) {
    hr::Transform& at = pointDisplayRef->GetTransform();
    if (ShotPointsDisplay* label =
            CorvaneTools::Spawnery::Spawnery::Instantiate(*pointDisplayRef, at.Position(), at.Rotation()))
      label->Play(ball.scorePoints);
  }
}

void Basket::OnScoreForMinigame(Ball&, float scoreRate, float moneyRate) {
  PlayScoreFXByRate(scoreRate);
  PlayMoneyFXByRate(moneyRate);
  Game::Sound::Raise(Game::Sound::Swish);
  Game::Sound::Raise(Game::Sound::MoneyShotScore);
  Shake();
}

// Returns -1 for an empty array and treats NaN as rate 0. Rate 1 gives exactly count - 1, so the
// index stays in range. Halves go to the even neighbour: rate 0.5 with 4 effects gives x = 1.5 and
// index 2, with 6 effects x = 2.5 and also index 2.
int Basket::IndexForRate(float rate, int count) {
  if (count <= 0) return -1;
  const float x = std::clamp(std::isnan(rate) ? 0.0f : rate, 0.0f, 1.0f) * static_cast<float>(count - 1);
  const float below = std::floor(x);
  const float frac = x - below;
  int index = static_cast<int>(below);
  if (frac > 0.5f || (frac == 0.5f && index % 2 != 0)) ++index;
  return index;
}

void Basket::PlayFx(const std::vector<hr::Ref<hr::ParticleSystem>>& fx, int index) {
  // Must come before the clamp, whose upper bound would be -1, below its lower one; it also
  // absorbs the -1 of IndexForRate.
  if (fx.empty()) return;
  const int i = std::clamp(index, 0, static_cast<int>(fx.size()) - 1);
  // An unset slot plays nothing; no neighbour is tried instead.
  if (hr::ParticleSystem* ps = fx[static_cast<size_t>(i)].Get()) ps->Play(true);
}

void Basket::PlayScoreFX(int index) { PlayFx(scoreFx, index); }
void Basket::PlayScoreFXByRate(float rate) { PlayFx(scoreFx, IndexForRate(rate, static_cast<int>(scoreFx.size()))); }
void Basket::PlayMoneyFX(int index) { PlayFx(moneyFx, index); }
void Basket::PlayMoneyFXByRate(float rate) { PlayFx(moneyFx, IndexForRate(rate, static_cast<int>(moneyFx.size()))); }

void Basket::Reduce() {
  if (scaler) scaler->PlayTween();
}

void Basket::Shake() {
  if (shaker) shaker->Shake();
}

HR_REFLECT(Basket) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(basketTarget);
  HR_FIELD(backboardHeightRef);
  HR_FIELD(pointDisplayRef);
  HR_FIELD(scoreFx);
  HR_FIELD(moneyFx);
  HR_FIELD(scaler);
  HR_FIELD(shaker);
  HR_METHOD(PlayScoreFX, "index");
  HR_METHOD(PlayScoreFXByRate, "rate");
  HR_METHOD(PlayMoneyFX, "index");
  HR_METHOD(PlayMoneyFXByRate, "rate");
  HR_METHOD(Reduce);
}
