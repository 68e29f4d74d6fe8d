// The money counter screen: shows the balance, rolls the counter on every change of it while
// enabled, and plays the coin animations into and out of the counter.
#pragma once

#include "engine/core/Behaviour.h"
#include "game/screens/IntDisplay.h"
#include "game/screens/UICollectable.h"
#include "toolkit/menus/Menu.h"

namespace Menus {

class CurrencyMenu : public CorvaneTools::Menus::Menu {
 public:
  hr::Ref<IntDisplay> currencyDisplay;
  hr::Ref<UICollectable> collectable;  // coins from the world and payments
  hr::Ref<UICollectable> spawner;      // coins spawned on the screen

  void SyncCurrency();
  // The balance changed: roll the counter to it, after delay seconds of game time when positive.
  void UpdateCurrency(float delay);
  // 15 coins, one a frame, around the lower middle of the screen (or screenPos) into the counter.
  void SpawnMoney();
  void SpawnMoney(hr::Vector2 screenPos);
  // Shows the screen at once (others stay) and plays the burst.
  void ShowAndSpawnMoney(int32_t money);
  void ShowAndSpawnMoney(int32_t money, hr::Vector2 screenPos);
  void CollectCurrency(hr::Vector3 worldPos);
  void CollectMoneyAround(hr::Vector3 worldPos, int count, float radius);
  void Pay(hr::Vector2 uiWorldDestination);

  static hr::Vector2 DefaultSpawnPosition();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  void OnShowStart() override { SyncCurrency(); }

 private:
  hr::Routine DelayedUpdate(float delay);
  hr::Routine ShowAndSpawn(hr::Vector2 screenPos);
  void RollToBalance();
};

}  // namespace Menus
