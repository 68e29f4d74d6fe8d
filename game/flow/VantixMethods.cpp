/*
 * Changes the saved level or the visibility of the menus at run time. Level goes through the user
 * record and a reload, while ToggleUI flips a flag and leaves the work to ShowUI, which sets the
 * alpha of each menu.
 */
#include "game/flow/VantixMethods.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Canvas.h"
#include "game/flow/Commands.h"
#include "game/screens/GameSave.h"
#include "game/screens/UserSave.h"
#include "toolkit/inspector/Vantix.h"
#include "toolkit/menus/Menu.h"
#include "toolkit/menus/MenuManager.h"

using CorvaneTools::Vantix::Vantix;

void VantixMethods::Level(int32_t level) {
  UserSave* save = GameSave::GetUserSave();
  if (!save) {
    hr::Log::Error("VantixMethods.Level: no user record to set the level in");
    return;
  }
  // Stored and saved before the reload begins, so that the new level is already in the record by
  // then.
  save->LevelToLoad = level;
  save->Save();
  ReloadGameCommand(true).Execute();
}

void VantixMethods::ToggleUI() {
  // The old flag is also the value to show: from false, the flag turns true and ShowUI(false)
  // hides; the next call passes true and shows.
  const bool was = isUIHidden;
  isUIHidden = !isUIHidden;
  ShowUI(was);
}

void VantixMethods::ShowUI(bool value) {
  using CorvaneTools::Menus::Menu;
  using CorvaneTools::Menus::MenuManager;
  // Not made for this: a menu manager that is not there has no menus to hide.
  if (!MenuManager::HasInstance()) {
    hr::Log::Warning("VantixMethods.ShowUI: no menu manager");
    return;
  }
  MenuManager* manager = MenuManager::Instance();
  for (Menu* menu : manager->GetGameObject().GetComponentsInChildren<Menu>(true)) {
    hr::CanvasGroup* group = menu->GetGameObject().GetComponent<hr::CanvasGroup>();
    // A menu without a group gets one and keeps it. Alpha alone changes, so active states stay as
    // they were.
    if (!group) group = &menu->GetGameObject().AddComponent<hr::CanvasGroup>();
    group->SetAlpha(value ? 1.0f : 0.0f);
  }
}

HR_REFLECT(VantixMethods) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(isUIHidden);
  HR_METHOD(Level, "level").Attribute(Vantix::Command(""));
  HR_METHOD(ToggleUI).Attribute(Vantix::Command(""));
  HR_METHOD(ShowUI, "value");
}
