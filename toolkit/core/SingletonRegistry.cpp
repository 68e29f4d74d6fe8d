#include "toolkit/core/SingletonRegistry.h"

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"

namespace CorvaneTools::Core::SingletonRegistry {

namespace {
std::vector<AutoInitializeEntry> g_auto;
std::vector<ScriptableObjectEntry> g_assets;
std::vector<std::unique_ptr<SingletonScriptableObjectBase>> g_loaded;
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
  g_loaded.clear();
}

void RunBeforeSceneLoad(hr::Engine& engine) {
  for (const auto& e : g_assets) {
    if (e.filename.empty()) continue;
    auto json = ResourceFiles::Read(e.filename);
    if (!json) continue;
    hr::SafeCall("loading settings asset " + e.filename, [&] {
      try {
        auto asset = e.make(*json);
        asset->SetName(e.filename);
        asset->Initialize();
        g_loaded.push_back(std::move(asset));
      } catch (const hr::FormatException& ex) {
        hr::Log::Errorf("Resource '{}' ({}): {}", e.filename, ResourceFiles::PathOf(e.filename).string(), ex.what());
      }
    });
  }
  for (const auto& e : g_auto) {
    hr::GameObject& go = engine.CreateGameObject(e.typeName);
    e.addComponent(go);
    engine.DontDestroyOnLoad(go);
  }
}

const std::vector<std::unique_ptr<SingletonScriptableObjectBase>>& LoadedAssets() { return g_loaded; }

}  // namespace CorvaneTools::Core::SingletonRegistry
