// The screens of the money-shot round: the intro banner that hides itself, the hint shown until the
// first touch, the prize badge with the money of the current attempt, and the shot counter with one
// mark per attempt that turns to success or fail as the shots land. The round drives them.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"
#include "game/core/Shot.h"
#include "toolkit/menus/Menu.h"

namespace hr {
class ParticleSystem;
class Text;
}  // namespace hr
class MoneyShotLink;

namespace Menus {

class MoneyShotIntroMenu : public CorvaneTools::Menus::Menu {
 public:
  // Hides the screen `delay` seconds of real time from now (a newer call replaces an older one).
  void HideAfterDelay(float delay);

  void OnDestroy() override;

 private:
  hr::Tween hide_;
};

class MoneyShotTutoMenu : public CorvaneTools::Menus::Menu {};

class MoneyShotPrizeMenu : public CorvaneTools::Menus::Menu {
 public:
  hr::Ref<hr::ParticleSystem> moneyBlastFx;
  hr::Ref<hr::Text> moneyAmountText;
  hr::Ref<hr::GameObject> main;  // the badge

  void ShowPrize(bool value);
  void SetPrize(int32_t value);
  void PlayFx();
};

// One mark of the shot counter: one display object per state, only the current one shown.
class MinigameShotUnitUI : public hr::Behaviour {
 public:
  enum class ShotState : int32_t { None = 0, Fail = 1, Success = 2 };

  ShotState State() const { return state; }
  void SetState(ShotState s);

  std::vector<hr::Ref<hr::GameObject>> shotDisplays;  // indexed by the state's value

  void Awake() override { SetState(ShotState::None); }

 private:
  ShotState state = ShotState::None;
};

class MinigameShotMenu : public CorvaneTools::Menus::Menu {
 public:
  static constexpr float kBonusDelay = 0.5f;    // before the first bonus mark
  static constexpr float kBonusSpacing = 0.3f;  // between bonus marks

  hr::Ref<hr::Prefab> unitPrefab;
  hr::Ref<hr::Prefab> unitBonusPrefab;
  hr::Ref<hr::Transform> container;
  hr::Ref<hr::Behaviour> minigame;                 // the round followed (a MoneyShotLink)
  std::vector<hr::Ref<MinigameShotUnitUI>> shots;  // mark i answers shot i once the marks are built

  // Builds the marks (the base ones at once, the bonus ones after), then follows the round's shots.
  hr::Routine SetupShots(hr::Behaviour* round);
  // Every mark from the shots taken so far: fail for a miss, success for a score, none otherwise.
  void UpdateShots(ShotPtr lastShot);

  void OnEnable() override;
  void OnDisable() override;

 private:
  MoneyShotLink* Round() const;
  MinigameShotUnitUI* AddMark(const hr::Ref<hr::Prefab>& prefab, const char* which);
};

}  // namespace Menus
