/*
 * Awake starts one routine that carries the start-up: the user record is loaded, the enabled
 * add-ons are instantiated, and a frame later the start command runs, directly or through the
 * splash screen. The add-on map is keyed by index in addOns, so reordering that list while
 * instances exist would pair them with the wrong entries. OnDestroy takes the instances down
 * again.
 */
#include "game/flow/MainContext.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/reflect/Reflect.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/flow/Commands.h"
#include "game/screens/GameSave.h"

HR_REFLECT(MainContext::AddOn) {
  HR_FIELD(enabled);
  HR_FIELD(prefab);
}
HR_REFLECT(MainContext) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(addOns);
}

void MainContext::Awake() { StartCoroutine(Initialise()); }
void MainContext::OnEnable() { hr::Haptics::Initialize(); }
void MainContext::OnDisable() { hr::Haptics::Release(); }
void MainContext::OnDestroy() { UnloadAll(); }

hr::Routine MainContext::Initialise() {
  GameSave::GetUserSave()->Load();
  // LoadAddon writes through this map unchecked, so it has to exist before LoadAllAddons.
  loadedAddons = std::make_unique<std::map<size_t, hr::Ref<hr::GameObject>>>();
  LoadAllAddons();
  using CorvaneTools::Menus::SplashScreen;
  splashScreen_ = SplashScreen::Find();
  // Bound once for the whole run; it holds nothing of this component.
  EventDispatcher::Bind(EGlobal::GameReady, EventDispatcher::Action(std::function<void()>([] {
                          // Looks the splash up afresh when the event comes, so one that is
                          // already gone is simply skipped.
                          if (SplashScreen* splash = SplashScreen::Find()) hr::Destroy(splash->GetGameObject());
                        })));
  co_await hr::NextFrame;
  // Shared so that the splash screen's callback keeps the command alive after this routine has
  // ended.
  auto command = std::make_shared<AppStartCommand>(splashScreen_.Get());
  if (SplashScreen* splash = splashScreen_.Get())
    splash->ShowSplashScreenAndDo([command] { command->Execute(); });
  else
    command->Execute();
}

void MainContext::LoadAllAddons() {
  for (size_t i = 0; i < addOns.size(); ++i)
    if (addOns[i].enabled && !IsAddonLoaded(i)) LoadAddon(i);
}

void MainContext::LoadAddon(size_t addonIndex) {
  hr::Prefab* prefab = addOns[addonIndex].prefab.Get();
  if (!prefab) {
    hr::Log::Errorf("{}: add-on {} has no template", DebugPath(), addonIndex);
    return;
  }
  if (hr::GameObject* copy = hr::Instantiate(*prefab)) (*loadedAddons)[addonIndex] = hr::Ref<hr::GameObject>(copy);
}

bool MainContext::IsAddonLoaded(size_t addonIndex) const { return loadedAddons && loadedAddons->count(addonIndex) > 0; }

// Null can also mean that the instance was destroyed elsewhere; IsAddonLoaded still answers true
// for such an entry.
hr::GameObject* MainContext::LoadedAddon(size_t addonIndex) const {
  if (!loadedAddons) return nullptr;
  auto it = loadedAddons->find(addonIndex);
  return it == loadedAddons->end() ? nullptr : it->second.Get();
}

void MainContext::UnloadAll() {
  for (size_t i = 0; i < addOns.size(); ++i)
    if (IsAddonLoaded(i)) UnLoadAddon(i);
}

// The entry must be in the map: the iterator is used unchecked, and UnloadAll asks IsAddonLoaded
// first.
void MainContext::UnLoadAddon(size_t addonIndex) {
  auto it = loadedAddons->find(addonIndex);
  if (hr::GameObject* go = it->second.Get()) hr::Destroy(go);
  loadedAddons->erase(it);
}
