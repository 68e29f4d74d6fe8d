/*
 * Turns the state of the current level into what the score and result screens show, and pays the
 * player for a win. While the score screen is enabled, a ScorePoint event makes it read the level
 * again for its label and bar. When the victory screen starts showing, it works out the money and
 * keeps it in moneyAmount; the claim press credits that stored amount, saves the record and
 * reloads the game after a pause. A claim therefore relies on the showing having run first.
 */
#include "game/screens/ResultScreens.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/reflect/Reflect.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameAudio.h"
#include "game/core/GameFlow.h"
#include "game/core/LevelLink.h"
#include "game/screens/CurrencyMenu.h"
#include "game/screens/GameSave.h"
#include "toolkit/menus/MenuManager.h"

namespace Menus {

namespace {
// Money is summed in 64 bits and cut to the 32-bit range here, so a huge result stops at INT32_MAX
// instead of wrapping and a negative one becomes 0.
int32_t Saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }
}  // namespace

// The gauge divides by its maxValue, so with the default maximum of 1 a value of 0.4 fills 40% of
// the bar.
void ShotPointBar::SetValue(float value) {
  if (Brightkit::UI::GaugeUI* g = gauge.Get()) g->UpdateBar(value, 0);
}

// Every child of container is destroyed first, so it must hold nothing but marks. The removal has
// to be immediate, because the loop ends when the child count reaches zero.
void ShotPointBar::PositionTreshold(const std::vector<float>& values) {
  hr::RectTransform* parent = container.Get();
  if (!parent) return;
  while (parent->ChildCount() > 0) hr::DestroyImmediate(&parent->GetChild(parent->ChildCount() - 1).GetGameObject());
  const hr::Prefab* prefab = tresholdPrefab.Get();
  if (!prefab) {
    if (!values.empty()) hr::Log::Errorf("ShotPointBar on '{}': no mark template", GetGameObject().Name());
    return;
  }
  for (float v : values) {
    hr::GameObject* mark = hr::Instantiate(*prefab, parent);
    auto* rt = mark ? dynamic_cast<hr::RectTransform*>(&mark->GetTransform()) : nullptr;
    if (!rt) continue;
    // Both x anchors at v pin the mark to a fraction of the parent's width: 0.25 in a bar 400 wide
    // puts it 100 from the left edge. The template's own y anchors are kept.
    rt->SetAnchorMin({v, rt->AnchorMin().y});
    rt->SetAnchorMax({v, rt->AnchorMax().y});
    rt->SetAnchoredPosition({0, 0});
  }
}

void VictoryMenu::OnShowStart() {
  UserSave* save = GameSave::GetUserSave();
  if (IntDisplay* d = levelDisplay.Get()) {
    d->Value = save->CumulatedLevel();
    d->UpdateDisplay();
  }
  // A new showing arms the claim again; flag and button are set back together.
  claimed_ = false;
  if (hr::Button* b = claimButton.Get()) b->SetInteractable(true);
  const LevelLink* level = LevelLink::Current();
  if (!level) hr::Log::Warning("VictoryMenu: no level to read the result from; nothing is won");
  const int64_t points = level ? level->ScorePoints() : 0;
  // With 23 points this is 230; scored spots of 50 and 100 add a bonus of 150, so moneyAmount
  // becomes 380. Without a level both parts are 0 and a claim credits nothing.
  const int32_t moneyPoints = Saturate(points * kMoneyPerPoint);
  int64_t bonus = 0;
  if (level)
    for (int32_t spot : level->ScoredMoneyShotSpots()) bonus += spot;
  moneyAmount = Saturate(bonus + moneyPoints);
  if (hr::Text* t = moneyPointsTxt.Get()) t->SetText(fmt::format("+{}", moneyPoints));
  if (hr::Text* t = pointsTxt.Get()) t->SetText(fmt::format("SCORE : {} pts", points));
  if (hr::Text* t = moneyBonusTxt.Get()) t->SetText(fmt::format("+{}", Saturate(bonus)));
  if (hr::Text* t = totalMoneyTxt.Get()) t->SetText(fmt::format("+{}", moneyAmount));
}

void VictoryMenu::OnClickClaim() {
  // The button is switched off at the first press; a call bound elsewhere is refused the same way.
  if (claimed_) return;
  // Set before the coroutine starts, so another call during its wait cannot pay a second time.
  claimed_ = true;
  if (hr::Button* b = claimButton.Get()) b->SetInteractable(false);
  StartCoroutine(Claim());
}

hr::Routine VictoryMenu::Claim() {
  Game::Sound::Raise(Game::Sound::Claim);
  hr::Haptics::LightImpact();
  // The coins are only for show: without a manager or a counter screen they are skipped and the
  // money is still credited.
  if (auto* manager = CorvaneTools::Menus::MenuManager::Instance())
    if (auto* currency = manager->MenuList().CurrencyMenu<Menus::CurrencyMenu>()) currency->SpawnMoney();
  UserSave* save = GameSave::GetUserSave();
  // Credited and saved before the wait, so the payout does not depend on the coroutine reaching
  // its end.
  save->GainCurrency(moneyAmount, UserSave::EconomyLocation::Undefined);
  save->Save();
  co_await hr::WaitForSeconds{kReloadDelay};
  GameFlow::ReloadGame(true);
}

void FailMenu::OnClickContinue() { GameFlow::ReloadGame(true); }

void LevelDisplayMenu::OnShowStart() {
  if (IntDisplay* d = levelDisplay.Get()) {
    d->Value = GameSave::GetUserSave()->CumulatedLevel();
    d->UpdateDisplay();
  }
}

void ScoreMenu::OnEnable() {
  Menu::OnEnable();
  EventDispatcher::Bind(EGlobal::ScorePoint, EventDispatcher::Action(this, &ScoreMenu::SetScore));
  if (ShotPointBar* bar = shotPoint.Get()) {
    bar->SetValue(0);
    const LevelLink* level = LevelLink::Current();
    // Without a level the empty list still clears the marks of an earlier one.
    bar->PositionTreshold(level ? level->BonusBallTresholds() : std::vector<float>{});
  }
}

void ScoreMenu::OnDisable() {
  // Names the same object and method as the Bind in OnEnable, so the two calls stay a pair.
  EventDispatcher::UnBind(EGlobal::ScorePoint, EventDispatcher::Action(this, &ScoreMenu::SetScore));
  Menu::OnDisable();
}

void ScoreMenu::SetScore() {
  const LevelLink* level = LevelLink::Current();
  if (!level) return;
  if (IntDisplay* d = scoreDisplay.Get()) {
    d->Value = level->ScorePoints();
    d->UpdateDisplay();
  }
  if (ShotPointBar* bar = shotPoint.Get()) bar->SetValue(level->ScoreRatio());
}

void TestMenu::Reload() { GameFlow::ReloadGame(true); }

}  // namespace Menus

HR_REFLECT(Menus::ShotPointBar) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(gauge);
  HR_FIELD(container);
  HR_FIELD(tresholdPrefab);
  HR_METHOD(SetValue, "value");
}

// moneyAmount and claimed_ are left out, as OnShowStart sets both anew.
HR_REFLECT(Menus::VictoryMenu) {
  HR_BASE(CorvaneTools::Menus::Menu);
  HR_FIELD(levelDisplay);
  HR_FIELD(moneyPointsTxt);
  HR_FIELD(pointsTxt);
  HR_FIELD(moneyBonusTxt);
  HR_FIELD(totalMoneyTxt);
  HR_FIELD(claimButton);
  HR_METHOD(OnClickClaim);
}

HR_REFLECT(Menus::FailMenu) {
  HR_BASE(CorvaneTools::Menus::Menu);
  HR_FIELD(wantedScoreStars);
  HR_FIELD(totalDistance);
  HR_FIELD(bestTotalDistance);
  HR_FIELD(beatDistanceScoreDisplay);
  HR_FIELD(policeCrash);
  HR_FIELD(bestPoliceCrash);
  HR_FIELD(beatPoliceCrashScoreDisplay);
  HR_METHOD(OnClickContinue);
}

HR_REFLECT(Menus::LevelDisplayMenu) {
  HR_BASE(CorvaneTools::Menus::Menu);
  HR_FIELD(levelDisplay);
}

HR_REFLECT(Menus::ScoreMenu) {
  HR_BASE(CorvaneTools::Menus::Menu);
  HR_FIELD(scoreDisplay);
  HR_FIELD(shotPoint);
  HR_METHOD(SetScore);
}

HR_REFLECT(Menus::TutoMenu) { HR_BASE(CorvaneTools::Menus::Menu); }
HR_REFLECT(Menus::BallStackMenu) { HR_BASE(CorvaneTools::Menus::Menu); }
HR_REFLECT(Menus::TestMenu) {
  HR_BASE(CorvaneTools::Menus::Menu);
  HR_METHOD(Reload);
}

// The menu list's screens of these classes: content that wires another menu there is an error.
namespace {
using CorvaneTools::Menus::MenuList;
// Initialising this constant is what makes the registrations run; its value is not read. The &&
// chain goes from top to bottom, and a false result would skip the entries after it.
[[maybe_unused]] const bool kScreenTypes = MenuList::SetScreenType<Menus::VictoryMenu>("victoryMenu") &&
                                           MenuList::SetScreenType<Menus::FailMenu>("failMenu") &&
                                           MenuList::SetScreenType<Menus::LevelDisplayMenu>("levelDisplayMenu") &&
                                           MenuList::SetScreenType<Menus::ScoreMenu>("scoreMenu") &&
                                           MenuList::SetScreenType<Menus::TutoMenu>("tutoMenu") &&
                                           MenuList::SetScreenType<Menus::BallStackMenu>("ballStackMenu") &&
                                           MenuList::SetScreenType<Menus::TestMenu>("testMenu");
}  // namespace
