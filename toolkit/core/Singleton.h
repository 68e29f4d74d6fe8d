// Singleton bases.
//
//  - Singleton<T>: a component placed in a scene or created on demand. A type configures itself with a
//    static member `static constexpr SingletonAttribute singletonAttribute{...};` (inherited like any
//    static member); without one it behaves as SingletonAttribute{} (Enable, Ignore, Enable, Component).
//  - SingletonAutoInitialize<T>: a component made once at start-up (see SingletonRegistry.h).
//  - SingletonScriptableObject<T>: a settings asset loaded by file name at start-up.
//
// T is always the concrete class itself, so each class has its own static instance. Instances are held
// as Ref<T>: one whose component or object has been destroyed reads as absent everywhere.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/ProcessState.h"
#include "toolkit/core/TypeName.h"

namespace CorvaneTools::Core {

class SingletonAttribute {
 public:
  enum class DontDestroyOnLoadMode : int32_t { Enable = 0, Disable = 1 };
  enum class MultipleInstanceMode : int32_t { Replace = 0, Ignore = 1 };
  enum class AutoCreateMode : int32_t { Enable = 0, Disable = 1 };
  enum class DestroyMode : int32_t { Component = 0, GameObject = 1 };

  constexpr SingletonAttribute(DontDestroyOnLoadMode dontDestroyOnLoad = DontDestroyOnLoadMode::Enable,
                               MultipleInstanceMode multipleInstance = MultipleInstanceMode::Ignore,
                               AutoCreateMode autoCreate = AutoCreateMode::Enable,
                               DestroyMode destroy = DestroyMode::Component)
      : dontDestroyOnLoad_(dontDestroyOnLoad),
        multipleInstance_(multipleInstance),
        autoCreate_(autoCreate),
        destroy_(destroy) {}

  constexpr DontDestroyOnLoadMode DontDestroyOnLoad() const { return dontDestroyOnLoad_; }
  constexpr MultipleInstanceMode MultipleInstance() const { return multipleInstance_; }
  constexpr AutoCreateMode AutoCreate() const { return autoCreate_; }
  constexpr DestroyMode Destroy() const { return destroy_; }

 private:
  DontDestroyOnLoadMode dontDestroyOnLoad_;
  MultipleInstanceMode multipleInstance_;
  AutoCreateMode autoCreate_;
  DestroyMode destroy_;
};

template <class T>
constexpr SingletonAttribute SingletonAttributeOf() {
  if constexpr (requires { T::singletonAttribute; })
    return T::singletonAttribute;
  else
    return SingletonAttribute{};
}

template <class T>
class Singleton : public hr::Behaviour {
 public:
  // The current instance; searched for or created (as the attribute allows) when absent. May be null.
  static T* Instance() {
    if (!instance_) InstantiateInternal(nullptr, nullptr, false);
    return instance_.Get();
  }
  // Like an access, but creates the component even when automatic creation is off (on `gameObject`
  // when one is given).
  static T* Instantiate(T* instance = nullptr, hr::GameObject* gameObject = nullptr) {
    InstantiateInternal(instance, gameObject, true);
    return instance_.Get();
  }
  // Destroys the current instance: its whole object, or the component only.
  static void Uninstantiate(bool destroyGameObject) {
    T* current = instance_.Get();
    if (!current) return;
    if (destroyGameObject)
      hr::Destroy(current->GetGameObject());
    else
      hr::Destroy(*current);
  }
  static bool HasInstance() { return static_cast<bool>(instance_); }
  static bool ApplicationIsQuitting() { return onApplicationQuit_; }
  // Forgets the instance and the quit flag: a new engine starts from scratch (tests, restarts).
  static void ResetStatics() {
    instance_.Reset();
    rawInstance_ = nullptr;
    onApplicationQuit_ = false;
  }

  virtual void OnInstantiate() {}
  virtual void OnUninstantiate() {}

  void Awake() override {
    if (instance_.Get() != this) InstantiateInternal(static_cast<T*>(this), nullptr, false);
  }
  void OnDestroy() override {
    if (rawInstance_ == this) {
      OnUninstantiate();
      instance_.Reset();
      rawInstance_ = nullptr;
    }
  }
  void OnApplicationQuit() override {
    TrackReset();
    onApplicationQuit_ = true;
  }

 protected:
  static T* instance() { return Instance(); }

 private:
  // The statics join the process reset the first time they are set.
  static void TrackReset() {
    [[maybe_unused]] static const bool tracked = hr::OnProcessReset(FullTypeName<T>(), &ResetStatics);
  }
  static void SetInstance(T* t) {
    TrackReset();
    instance_ = hr::Ref<T>(t);
    rawInstance_ = t;
  }

  static void DestroyAs(T& t, SingletonAttribute::DestroyMode mode) {
    if (mode == SingletonAttribute::DestroyMode::GameObject)
      hr::Destroy(t.GetGameObject());
    else
      hr::Destroy(t);
  }

  static void InstantiateInternal(T* instance, hr::GameObject* gameObject, bool forceCreate) {
    if (onApplicationQuit_) return;
    constexpr SingletonAttribute attr = SingletonAttributeOf<T>();
    T* replaced = nullptr;
    if (T* current = instance_.Get()) {
      if (attr.MultipleInstance() == SingletonAttribute::MultipleInstanceMode::Ignore) {
        if (instance && instance != current) DestroyAs(*instance, attr.Destroy());
        return;
      }
      Uninstantiate(attr.Destroy() == SingletonAttribute::DestroyMode::GameObject);
      replaced = current;
    }
    // Destruction is carried out at the end of the frame, so the replaced instance is still found by a
    // search; it is skipped rather than adopted and dropped again on the next access.
    SetInstance(nullptr);
    for (T* found : hr::FindObjectsOfType<T>())
      if (found != replaced) {
        SetInstance(found);
        break;
      }
    if (!instance_ && (forceCreate || attr.AutoCreate() == SingletonAttribute::AutoCreateMode::Enable)) {
      hr::GameObject& go = gameObject ? *gameObject : hr::GameObject::Create(FullTypeName<T>());
      SetInstance(&go.AddComponent<T>());
    }
    if (T* t = instance_.Get(); t && attr.DontDestroyOnLoad() == SingletonAttribute::DontDestroyOnLoadMode::Enable)
      hr::DontDestroyOnLoad(t->GetGameObject());
  }

  static inline hr::Ref<T> instance_;
  static inline const void* rawInstance_ = nullptr;  // identity only, never dereferenced
  static inline bool onApplicationQuit_ = false;
};

}  // namespace CorvaneTools::Core
