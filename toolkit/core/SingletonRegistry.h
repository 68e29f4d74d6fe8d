// The start-up registrations: explicit lists of the auto-initialised component classes and of the
// singleton asset classes with their file names, processed once before the first scene loads.
#pragma once

#include <functional>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "toolkit/core/SingletonAutoInitialize.h"
#include "toolkit/core/SingletonScriptableObject.h"
#include "toolkit/core/TypeName.h"

namespace CorvaneTools::Core::SingletonRegistry {

struct AutoInitializeEntry {
  std::string typeName;
  std::function<void(hr::GameObject&)> addComponent;
};
struct ScriptableObjectEntry {
  std::string typeName;
  std::string filename;
  // Loads the resource of that name as this class; null when there is none (a broken file is logged).
  std::function<SingletonScriptableObjectBase*(const std::string& filename)> load;
};

void Add(AutoInitializeEntry entry);
void Add(ScriptableObjectEntry entry);
// Forgets the lists (tests, restarts).
void Clear();

template <class T>
void RegisterAutoInitialize() {
  static_assert(std::is_base_of_v<SingletonAutoInitializeBase, T>);
  Add(AutoInitializeEntry{FullTypeName<T>(), [](hr::GameObject& go) { go.AddComponent<T>(); }});
}

// T must be registered with the type registry (HR_REFLECT) so its resource can be read.
template <class T>
void RegisterScriptableObject() {
  static_assert(std::is_base_of_v<SingletonScriptableObjectBase, T>);
  std::string filename;
  if constexpr (requires { T::singletonScriptableObjectAttribute; })
    filename = std::string(T::singletonScriptableObjectAttribute.Filename());
  Add(ScriptableObjectEntry{
      FullTypeName<T>(), std::move(filename),
      [](const std::string& name) -> SingletonScriptableObjectBase* { return hr::Resources::Load<T>(name); }});
}

// Loads every registered asset that has a file name and a resource and makes it its class's
// instance, then creates one object per auto-initialised class, in registration order. The assets
// belong to the engine's asset store.
void RunBeforeSceneLoad(hr::Engine& engine);

}  // namespace CorvaneTools::Core::SingletonRegistry
