/*
 * Implements the parts of a game object that need the engine: creation and lookup go to the
 * current engine, while activation and component changes alter local state first and then notify
 * it. That order matters because the engine may run lifecycle callbacks inside the notification,
 * and they read this state.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace hr {

GameObject::GameObject(std::string name) { Object::SetName(std::move(name)); }
GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Scene* scene) {
  return Engine::Current().CreateGameObject(std::move(name), scene);
}

GameObject* GameObject::Find(std::string_view name) {
  for (GameObject* go : Engine::Current().AllGameObjects(false))
    if (go->Name() == name) return go;
  return nullptr;
}

Scene* GameObject::GetScene() const { return scene_; }

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Errorf("GameObject.SetLayer: layer {} of '{}' is outside 0..31", layer, Path());
    return;
  }
  layer_ = layer;
}

void GameObject::SetActive(bool active) {
  // Repeating the current value, or any call once teardown has begun, does nothing.
  if (activeSelf_ == active || destroying_) return;
  activeSelf_ = active;
  if (transform_->IsRect()) Transform::LayoutChanged();  // layout groups place active children only
  Engine::Current().OnActiveChanged(*this);
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
  if (!component) throw ArgumentException("AddComponent: no component given");
  if (destroying_) throw InvalidOperationException("AddComponent: '" + Path() + "' is being destroyed");
  Component& c = *component;
  // Owner and list entry are set before the engine is told, since Awake may run inside that call
  // and use GetGameObject.
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  Engine::Current().OnComponentAttached(c);
  return c;
}

Transform& GameObject::SwapTransform(std::unique_ptr<Transform> t) {
  Transform* old = transform_;
  t->gameObject_ = this;
  t->CopyFrom(*old);
  t->parent_ = old->parent_;
  t->children_ = old->children_;
  for (Transform* child : t->children_) child->parent_ = t.get();
  // Replaces the pointer in place, so sibling order is kept.
  if (t->parent_)
    for (auto& c : t->parent_->children_)
      if (c == old) c = t.get();
  // The old transform is unlinked before deletion, leaving the relatives attached only to the new
  // one.
  old->children_.clear();
  old->parent_ = nullptr;
  Transform* raw = t.get();
  // The new transform takes the old one's slot, preserving component order.
  for (auto& c : components_) {
    if (c.get() == old) {
      c.release();  // handed to the engine below
      c.reset(raw);
      t.release();
      break;
    }
  }
  transform_ = raw;
  raw->MarkDirty();
  Engine::Current().OnComponentAttached(*raw);
  Engine::Current().NotifyDestroyed(*old);
  delete old;
  return *raw;
}

std::string GameObject::Path() const {
  std::string p = Name();
  // Prepends ancestors while climbing: "Leaf", "Child/Leaf", "Root/Child/Leaf". Without a
  // transform, the result is the bare name.
  for (Transform* t = transform_ ? transform_->Parent() : nullptr; t; t = t->Parent())
    p = t->GetGameObject().Name() + "/" + p;
  return p;
}

}  // namespace hr
