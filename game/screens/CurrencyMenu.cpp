/*
 * Connects the user's balance to the counter and starts the coin animations. While the screen is
 * enabled, the save's OnCurrencyUpdate event reaches UpdateCurrency, which rolls the counter at
 * once or through a delayed coroutine; SyncCurrency sets it without a roll. The coin methods only
 * drive the two UICollectable objects and never touch the balance.
 */
#include "game/screens/CurrencyMenu.h"

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"
#include "game/screens/GameSave.h"
#include "toolkit/menus/MenuManager.h"

namespace Menus {

namespace {
constexpr int kSpawnCount = 15;
constexpr float kSpawnRadius = 130;
constexpr float kSpawnPause = 0.4f;
}  // namespace

hr::Vector2 CurrencyMenu::DefaultSpawnPosition() {
  // A quarter of the height on the y axis: a 1080 by 1920 screen gives (540, 480).
  return {static_cast<float>(hr::Screen::Width() / 2), static_cast<float>(hr::Screen::Height()) * 0.25f};
}

void CurrencyMenu::SyncCurrency() {
  if (IntDisplay* d = currencyDisplay.Get()) d->ForceUpdate(GameSave::GetUserSave()->Currency());
}

void CurrencyMenu::RollToBalance() {
  IntDisplay* d = currencyDisplay.Get();
  if (!d) return;
  // ProgressiveUpdate takes its target from Value, so the balance must be stored first.
  d->Value = GameSave::GetUserSave()->Currency();
  d->ProgressiveUpdate();
}

void CurrencyMenu::UpdateCurrency(float delay) {
  if (delay <= 0)
    RollToBalance();
  else
    StartCoroutine(DelayedUpdate(delay));
}

hr::Routine CurrencyMenu::DelayedUpdate(float delay) {
  // The balance is read after the wait, not when the change was reported, so changes made in the
  // meantime are included in the roll.
  co_await hr::WaitForSeconds{delay};
  RollToBalance();
}

void CurrencyMenu::OnEnable() {
  Menu::OnEnable();
  // OnDisable removes this same pair of object and method; without that, the event would keep
  // calling a disabled screen.
  GameSave::GetUserSave()->OnCurrencyUpdate.Add(this, &CurrencyMenu::UpdateCurrency);
}

void CurrencyMenu::OnDisable() {
  if (UserSave* save = GameSave::GetUserSave()) save->OnCurrencyUpdate.Remove(this, &CurrencyMenu::UpdateCurrency);
  Menu::OnDisable();
}

void CurrencyMenu::SpawnMoney() { SpawnMoney(DefaultSpawnPosition()); }

void CurrencyMenu::SpawnMoney(hr::Vector2 screenPos) {
  UICollectable* s = spawner.Get();
  if (!s) {
    hr::Log::Error("CurrencyMenu: no coin spawner");
    return;
  }
  // This burst runs as a coroutine of the spawner, while ShowAndSpawn runs as one of this menu and
  // waits for the burst.
  s->StartCoroutine(s->SpawnAndCollect(kSpawnCount, 0, screenPos, kSpawnRadius, kSpawnPause, true));
}

void CurrencyMenu::ShowAndSpawnMoney(int32_t money) { ShowAndSpawnMoney(money, DefaultSpawnPosition()); }

void CurrencyMenu::ShowAndSpawnMoney(int32_t, hr::Vector2 screenPos) {
  ShowImmediately({}, false);
  StartCoroutine(ShowAndSpawn(screenPos));
}

hr::Routine CurrencyMenu::ShowAndSpawn(hr::Vector2 screenPos) {
  UICollectable* s = spawner.Get();
  if (!s) {
    hr::Log::Error("CurrencyMenu: no coin spawner");
    co_return;
  }
  co_await s->SpawnAndCollect(kSpawnCount, 0, screenPos, kSpawnRadius, kSpawnPause, true);
}

void CurrencyMenu::CollectCurrency(hr::Vector3 worldPos) {
  if (UICollectable* c = collectable.Get()) c->Collect(worldPos, true);
}

void CurrencyMenu::CollectMoneyAround(hr::Vector3 worldPos, int count, float radius) {
  UICollectable* c = collectable.Get();
  if (!c) return;
  // Every coin draws its own offset, so they start scattered within radius of worldPos; a count of
  // 0 or less collects nothing.
  for (int i = 0; i < count; ++i) c->Collect(worldPos + hr::Random::insideUnitSphere() * radius, true);
}

void CurrencyMenu::Pay(hr::Vector2 uiWorldDestination) {
  if (UICollectable* c = collectable.Get()) c->Pay(uiWorldDestination, 0.3f, 4);
}

}  // namespace Menus

HR_REFLECT(Menus::CurrencyMenu) {
  HR_BASE(CorvaneTools::Menus::Menu);
  HR_FIELD(currencyDisplay);
  HR_FIELD(collectable);
  HR_FIELD(spawner);
  HR_METHOD(SyncCurrency);
  HR_METHOD(UpdateCurrency, "delay");
  // SpawnMoney is overloaded, so the cast picks the version without arguments.
  t.Method("SpawnMoney", static_cast<void (Menus::CurrencyMenu::*)()>(&Menus::CurrencyMenu::SpawnMoney), {});
}

namespace {
[[maybe_unused]] const bool kScreenType =
    CorvaneTools::Menus::MenuList::SetScreenType<Menus::CurrencyMenu>("currencyMenu");
}  // namespace
