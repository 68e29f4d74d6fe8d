// Instantiate: copies of templates and of live hierarchies. References that point inside the
// copied hierarchy are remapped to the copies; references to anything outside are kept. Awake
// and OnEnable run inside the call, after the whole copy exists, when the copy is active.
#pragma once

#include <type_traits>

#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"

namespace hr {

// The copy's root is named "<name>(Clone)" and placed under parent (with the original's local
// pose) or at the root of the active scene. Null, with the errors logged, when the template has
// content errors.
GameObject* Instantiate(const Prefab& original, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// Copies original and its children with every registered component (a component whose type is
// not registered is left out, with a warning). With instantiateInWorldSpace the copy keeps the
// original's world pose under its new parent.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool instantiateInWorldSpace = false);
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// Copies the component's whole object and returns the copy's counterpart of the component.
Component* InstantiateComponent(const Component& original, Transform* parent, bool instantiateInWorldSpace);
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
T* Instantiate(const T& original, Transform* parent = nullptr, bool instantiateInWorldSpace = false) {
  return static_cast<T*>(InstantiateComponent(original, parent, instantiateInWorldSpace));
}

}  // namespace hr
