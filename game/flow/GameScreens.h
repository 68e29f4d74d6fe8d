// The game's own screens in the Menus scene, made in code until the scene comes from its content
// file: the menu type for each screen name, and what each screen holds (level badge, score with its
// bar and threshold marks, the tutorial hand, the victory card, the money counter and its coins),
// laid out on the 1080 x 1920 reference.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "toolkit/menus/MenuManager.h"

namespace GameScreens {

// The menu component for a screen named like its MenuList field ("VictoryMenu").
CorvaneTools::Menus::Menu& AddMenu(hr::GameObject& canvas, const std::string& name);
// Fills every game screen of the manager below its body.
void Fill(CorvaneTools::Menus::MenuManager& manager);

}  // namespace GameScreens
