/*
 * Runs the screens around a money-shot round: an intro that hides itself after a delay, a prize
 * badge with its amount and effect, and a row of marks for the shots. MinigameShotMenu takes the
 * round from the current level when enabled, and its SetupShots coroutine builds the marks and
 * subscribes to the round's shot-end event. From then on each finished shot makes UpdateShots
 * recolour the row from the round's own list of shots. Setup and refresh share the order of shots,
 * where index i stands for the i-th shot taken.
 */
#include "game/screens/MoneyShotScreens.h"

#include <algorithm>
#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/core/LevelLink.h"
#include "game/core/MoneyShotLink.h"
#include "toolkit/menus/MenuManager.h"

namespace Menus {

// --- intro ---------------------------------------------------------------------------------------

void MoneyShotIntroMenu::HideAfterDelay(float delay) {
  // A second call replaces the pending one, so the screen hides by the latest delay.
  hide_.Kill();
  hr::Ref<MoneyShotIntroMenu> self(this);
  hide_ = hr::Tweens::DelayedCall(
      delay,
      [self] {
        if (MoneyShotIntroMenu* m = self.Get()) m->Hide({}, {}, true);
      },
      true);
}

// The pending call must not outlive the screen it would hide.
void MoneyShotIntroMenu::OnDestroy() { hide_.Kill(); }

// --- prize ---------------------------------------------------------------------------------------

void MoneyShotPrizeMenu::ShowPrize(bool value) {
  if (hr::GameObject* badge = main.Get()) badge->SetActive(value);
}

void MoneyShotPrizeMenu::SetPrize(int32_t value) {
  if (hr::Text* t = moneyAmountText.Get()) t->SetText(std::to_string(value));
}

void MoneyShotPrizeMenu::PlayFx() {
  if (hr::ParticleSystem* fx = moneyBlastFx.Get()) fx->Play();
}

// --- shot counter --------------------------------------------------------------------------------

void MinigameShotUnitUI::SetState(ShotState s) {
  state = s;
  // Shows the one display whose index equals the number of the state and hides the others; a state
  // without a display at its index leaves all hidden.
  for (size_t k = 0; k < shotDisplays.size(); ++k)
    if (hr::GameObject* display = shotDisplays[k].Get())
      display->SetActive(static_cast<int32_t>(k) == static_cast<int32_t>(s));
}

// The field holds a plain Behaviour, so the cast gives null both when it is empty and when the
// object is not a MoneyShotLink; callers have to test for that.
MoneyShotLink* MinigameShotMenu::Round() const { return dynamic_cast<MoneyShotLink*>(minigame.Get()); }

void MinigameShotMenu::OnEnable() {
  LevelLink* level = LevelLink::Current();
  hr::Behaviour* round = level ? level->MoneyShotRound() : nullptr;
  if (!round) {
    hr::Log::Warningf("MinigameShotMenu on '{}': no money-shot round to follow", GetGameObject().Name());
    return;
  }
  StartCoroutine(SetupShots(round));
}

void MinigameShotMenu::OnDisable() {
  if (MoneyShotLink* round = Round()) round->ShotEndEvent().Remove(this, &MinigameShotMenu::UpdateShots);
}

// Returns null, after one log entry, when the template, the container or the component on the copy
// is absent. Callers then add nothing, so shots can be shorter than the number of attempts.
MinigameShotUnitUI* MinigameShotMenu::AddMark(const hr::Ref<hr::Prefab>& prefab, const char* which) {
  const hr::Prefab* p = prefab.Get();
  hr::Transform* parent = container.Get();
  hr::GameObject* go = p && parent ? hr::Instantiate(*p, parent) : nullptr;
  MinigameShotUnitUI* mark = go ? go->GetComponent<MinigameShotUnitUI>() : nullptr;
  if (!mark)
    hr::Log::Errorf("MinigameShotMenu on '{}': no {} mark could be made (template, container, MinigameShotUnitUI)",
                    GetGameObject().Name(), which);
  return mark;
}

hr::Routine MinigameShotMenu::SetupShots(hr::Behaviour* round) {
  // Round() reads minigame, so the old round must be left before the field is replaced; afterwards
  // it could no longer be reached from here.
  if (MoneyShotLink* old = Round()) old->ShotEndEvent().Remove(this, &MinigameShotMenu::UpdateShots);
  minigame = round;
  if (hr::Transform* parent = container.Get())
    while (parent->ChildCount() > 0) hr::DestroyImmediate(&parent->GetChild(parent->ChildCount() - 1).GetGameObject());
  shots.clear();
  const LevelLink* level = LevelLink::Current();
  // Both counts are read before the waits, so a change of level during the animation does not
  // alter the number of marks. Without a level both are 0.
  const int base = level ? level->BaseEndgameAttempt() : 0;
  const int bonus = level ? level->BonusGameAttempt() : 0;
  for (int i = 0; i < base; ++i)
    if (MinigameShotUnitUI* mark = AddMark(unitPrefab, "base")) shots.emplace_back(mark);
  // The base marks appear together; the bonus ones follow after this pause, one at a time.
  co_await hr::WaitForSeconds{kBonusDelay};
  for (int i = 0; i < bonus; ++i) {
    if (MinigameShotUnitUI* mark = AddMark(unitBonusPrefab, "bonus")) shots.emplace_back(mark);
    co_await hr::WaitForSeconds{kBonusSpacing};
  }
  // The first shot answers the last mark made.
  std::reverse(shots.begin(), shots.end());
  // With 3 base marks and 1 bonus mark, the reversed row starts with the bonus, so the first shot
  // is shown there. Subscribing only now keeps UpdateShots from running on a row that is still in
  // the order of making. The round is fetched again because it may have gone during the waits, and
  // removing before adding leaves a single subscription.
  if (MoneyShotLink* r = Round()) {
    r->ShotEndEvent().Remove(this, &MinigameShotMenu::UpdateShots);
    r->ShotEndEvent().Add(this, &MinigameShotMenu::UpdateShots);
  }
}

// Works out every mark afresh from the list and ignores the shot passed in, so a missed event is
// made up by the next one. Four marks after a score and a miss read Success, Fail, None, None.
void MinigameShotMenu::UpdateShots(ShotPtr) {
  const MoneyShotLink* round = Round();
  if (!round) return;
  const std::vector<ShotPtr>& taken = round->ShotsTaken();
  for (size_t i = 0; i < shots.size(); ++i) {
    MinigameShotUnitUI* mark = shots[i].Get();
    if (!mark) continue;
    // None also covers an empty entry and a result that is neither Miss nor Score.
    MinigameShotUnitUI::ShotState s = MinigameShotUnitUI::ShotState::None;
    if (i < taken.size() && taken[i]) {
      if (taken[i]->result.result == ShootResult::Result::Miss) s = MinigameShotUnitUI::ShotState::Fail;
      if (taken[i]->result.result == ShootResult::Result::Score) s = MinigameShotUnitUI::ShotState::Success;
    }
    mark->SetState(s);
  }
}

}  // namespace Menus

// SetState takes this enum and is reflected below, so its values are registered by name.
[[maybe_unused]] static const bool kShotStates = hr::reflect::RegisterEnum<Menus::MinigameShotUnitUI::ShotState>(
    "Menus.MinigameShotUnitUI.ShotState", {{"None", Menus::MinigameShotUnitUI::ShotState::None},
                                           {"Fail", Menus::MinigameShotUnitUI::ShotState::Fail},
                                           {"Success", Menus::MinigameShotUnitUI::ShotState::Success}});

HR_REFLECT(Menus::MoneyShotIntroMenu) {
  HR_BASE(CorvaneTools::Menus::Menu);
  HR_METHOD(HideAfterDelay, "delay");
}
HR_REFLECT(Menus::MoneyShotTutoMenu) { HR_BASE(CorvaneTools::Menus::Menu); }
HR_REFLECT(Menus::MoneyShotPrizeMenu) {
  HR_BASE(CorvaneTools::Menus::Menu);
  HR_FIELD(moneyBlastFx);
  HR_FIELD(moneyAmountText);
  HR_FIELD(main);
  HR_METHOD(ShowPrize, "value");
  HR_METHOD(SetPrize, "value");
  HR_METHOD(PlayFx);
}
HR_REFLECT(Menus::MinigameShotUnitUI) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(shotDisplays);
  HR_METHOD(SetState, "s");
}
HR_REFLECT(Menus::MinigameShotMenu) {
  HR_BASE(CorvaneTools::Menus::Menu);
  HR_FIELD(unitPrefab);
  HR_FIELD(unitBonusPrefab);
  HR_FIELD(container);
  HR_FIELD(minigame);
}

// The menu list's money-shot screens: content that wires another menu there is an error.
namespace {
using CorvaneTools::Menus::MenuList;
// Chained with &&, so a screen type is set only if the calls before it returned true.
[[maybe_unused]] const bool kScreenTypes = MenuList::SetScreenType<Menus::MoneyShotIntroMenu>("moneyShotIntroMenu") &&
                                           MenuList::SetScreenType<Menus::MoneyShotTutoMenu>("moneyShotTutoMenu") &&
                                           MenuList::SetScreenType<Menus::MoneyShotPrizeMenu>("moneyShotPrizeMenu") &&
                                           MenuList::SetScreenType<Menus::MinigameShotMenu>("minigameShotMenu");
}  // namespace
