/*
 * Keeps two start-up lists, one of settings assets and one of components, and processes each in
 * registration order. The assets go first, so one that loads is already its class's instance when
 * the first component is added. A process reset empties both lists, so classes must then be
 * registered again.
 */
#include "toolkit/core/SingletonRegistry.h"

#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/core/ProcessState.h"

namespace CorvaneTools::Core::SingletonRegistry {

namespace {
std::vector<AutoInitializeEntry> g_auto;
std::vector<ScriptableObjectEntry> g_assets;
}  // namespace

void Add(AutoInitializeEntry entry) {
  for (const auto& e : g_auto)
    if (e.typeName == entry.typeName) return;  // registering twice is harmless
  g_auto.push_back(std::move(entry));
}

void Add(ScriptableObjectEntry entry) {
  for (const auto& e : g_assets)
    if (e.typeName == entry.typeName) return;
  g_assets.push_back(std::move(entry));
}

void Clear() {
  g_auto.clear();
  g_assets.clear();
}

void RunBeforeSceneLoad(hr::Engine& engine) {
  for (const auto& e : g_assets) {
    // The name is empty when the class declares no singletonScriptableObjectAttribute; such an
    // entry stays listed but is never loaded.
    if (e.filename.empty()) continue;
    hr::SafeCall("loading settings asset " + e.filename, [&] {
      if (SingletonScriptableObjectBase* asset = e.load(e.filename)) asset->Initialize();
    });
  }
  for (const auto& e : g_auto) {
    hr::GameObject& go = engine.CreateGameObject(e.typeName);
    e.addComponent(go);
    engine.DontDestroyOnLoad(go);
  }
}

}  // namespace CorvaneTools::Core::SingletonRegistry

namespace {
[[maybe_unused]] const bool kProcessReset =
    hr::OnProcessReset("SingletonRegistry", &CorvaneTools::Core::SingletonRegistry::Clear);
}  // namespace
