// The start-up registrations: explicit lists of the auto-initialised component classes and of the
// singleton asset classes with their file names, processed once before the first scene loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "toolkit/core/ResourceFiles.h"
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
  // Makes an instance of the class with its fields read from the asset's JSON.
  std::function<std::unique_ptr<SingletonScriptableObjectBase>(const Json&)> make;
};

void Add(AutoInitializeEntry entry);
void Add(ScriptableObjectEntry entry);
// Forgets the lists and the loaded assets (tests, restarts).
void Clear();

template <class T>
void RegisterAutoInitialize() {
  static_assert(std::is_base_of_v<SingletonAutoInitializeBase, T>);
  Add(AutoInitializeEntry{FullTypeName<T>(), [](hr::GameObject& go) { go.AddComponent<T>(); }});
}

template <class T>
void RegisterScriptableObject() {
  static_assert(std::is_base_of_v<SingletonScriptableObjectBase, T>);
  std::string filename;
  if constexpr (requires { T::singletonScriptableObjectAttribute; })
    filename = std::string(T::singletonScriptableObjectAttribute.Filename());
  Add(ScriptableObjectEntry{FullTypeName<T>(), std::move(filename), [](const Json& j) {
                              auto asset = std::make_unique<T>();
                              asset->OverwriteFromJson(j);
                              return std::unique_ptr<SingletonScriptableObjectBase>(std::move(asset));
                            }});
}

// Loads every registered asset that has a file name and a resource (an asset that fails to read is
// logged and skipped), then creates one object per auto-initialised class, in registration order.
void RunBeforeSceneLoad(hr::Engine& engine);

// The assets loaded so far (owned here for the whole run).
const std::vector<std::unique_ptr<SingletonScriptableObjectBase>>& LoadedAssets();

}  // namespace CorvaneTools::Core::SingletonRegistry
