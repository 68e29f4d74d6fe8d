// Game objects: a name, tag, layer, active flag, a transform and a list of components.
// Owned by the engine; reach them through Ref<GameObject> or the hierarchy.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace hr {

class Scene;

class GameObject final : public Object {
 public:
  // Creates an empty active object at the root of the active scene (or of `scene`).
  static GameObject& Create(std::string name = "GameObject", Scene* scene = nullptr);
  // First active object of that name over the loaded scenes, or null.
  static GameObject* Find(std::string_view name);

  ~GameObject() override;

  Transform& GetTransform() const { return *transform_; }
  Scene* GetScene() const;

  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31; out of range is logged and ignored

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Adds a component of type T, constructed with args. Awake and OnEnable run inside the call when
  // the object is active (unless a load or instantiate is building the hierarchy).
  template <class T, class... A>
  T& AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    static_assert(!std::is_base_of_v<Transform, T>, "use ReplaceTransform for transform types");
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<A>(args)...)));
  }
  Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

  // Swaps the transform for a derived type (a RectTransform for UI), keeping pose, parent and children.
  template <class T>
  T& ReplaceTransform() {
    static_assert(std::is_base_of_v<Transform, T>);
    if (auto* t = dynamic_cast<T*>(transform_)) return *t;
    return static_cast<T&>(SwapTransform(std::make_unique<T>()));
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->Children())
      if (auto* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This object, then its parents.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* g = this; g;
         g = g->transform_->Parent() ? &g->transform_->Parent()->GetGameObject() : nullptr) {
      if (!includeInactive && !g->activeInHierarchy_) continue;
      if (auto* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // The path from the root: "Root/Child/Leaf".
  std::string Path() const;
  bool IsBeingDestroyed() const { return destroying_; }

 private:
  friend class Engine;
  friend class Transform;
  GameObject(std::string name);

  Component& Attach(std::unique_ptr<Component> component);
  Transform& SwapTransform(std::unique_ptr<Transform> t);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    for (Transform* child : transform_->Children()) child->GetGameObject().CollectInChildren<T>(out, includeInactive);
  }

  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;  // the scene of the root; children follow their root
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace hr
