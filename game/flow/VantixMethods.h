// The game's own inspector commands: jump to a level, and hide or show every menu (to look at the
// level bare, or take a clean capture).
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

class VantixMethods : public hr::Behaviour {
 public:
  bool isUIHidden = false;

  // Saves the level as the one to load and reloads the game into it behind the cover transition.
  void Level(int32_t level);
  // The first call hides the menus, the next shows them.
  void ToggleUI();
  // Every menu under the menu manager (inactive ones too) fully shown (true) or invisible (false).
  void ShowUI(bool value);
};
