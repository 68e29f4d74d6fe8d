// Lives in the Main scene for the whole session: loads the user record, brings up the add-ons and,
// after the splash screen (or one frame later without one), runs the application-start command.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "toolkit/menus/SceneLoadingScreen.h"

class MainContext : public hr::Behaviour {
 public:
  struct AddOn {
    bool enabled = false;        // a new entry is not loaded until it is switched on
    hr::Ref<hr::Prefab> prefab;  // the template instantiated for the entry
  };

  // In loading order.
  std::vector<AddOn> addOns;

  bool IsAddonLoaded(size_t addonIndex) const;
  // The object instantiated for an entry, or null.
  hr::GameObject* LoadedAddon(size_t addonIndex) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  hr::Routine Initialise();
  void LoadAllAddons();
  void LoadAddon(size_t addonIndex);
  void UnloadAll();
  void UnLoadAddon(size_t addonIndex);

  // Entry (its index in addOns) to its instance; absent until the start routine begins.
  std::unique_ptr<std::map<size_t, hr::Ref<hr::GameObject>>> loadedAddons;
  hr::Ref<CorvaneTools::Menus::SplashScreen> splashScreen_;
};
