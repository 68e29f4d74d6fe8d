// Components: the unit of behaviour on a game object.
//
// Lifecycle, written once (tests/engine/core/LifecycleTest.cpp records it):
//  - Awake: once, when the component's object is first active in the hierarchy (or at once when added
//    to an active object). Instantiating or loading runs Awake and OnEnable inside the call, after the
//    whole hierarchy exists, parents before children, components in order on each object.
//  - OnEnable: each time the component becomes active and enabled, right after Awake the first time.
//  - Start: once, before the component's first FixedUpdate or Update (Behaviours only).
//  - FixedUpdate / Update / LateUpdate: while active and enabled (Behaviours only).
//  - OnDisable: when it stops being active and enabled. Deactivating an object disables its subtree,
//    children first (teardown runs in reverse of setup).
//  - OnDestroy: when destroyed, only if it was awake; after OnDisable.
//  - Destroy takes effect at the end of the frame (until then the object is live); DestroyImmediate
//    acts at once. After destruction every Ref reads as none.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace hr {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& GetGameObject() const { return *gameObject_; }
  Transform& GetTransform() const;
  const std::string& Tag() const;
  bool CompareTag(std::string_view tag) const;

  // Components that cannot be switched off (Transform) ignore this.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsAwake() const { return awake_; }

  template <class T>
  T* GetComponent() const;

  // Lifecycle callbacks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  // Physics contacts, delivered after each fixed step.
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}

  // The hierarchy path of the owning object, for messages: "Root/Child/Leaf (TypeName)".
  std::string DebugPath() const;
  // The name of the dynamic type as content files write it: set by its registration (TypeName.h).
  const char* TypeName() const;

 protected:
  virtual bool CanBeDisabled() const { return true; }

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;
  int registryIndex_ = -1;  // in the engine's behaviour list, -1 when not a Behaviour
};

}  // namespace hr
