// Object pool: recycles scene objects made from templates. Each template has a queue of inactive copies
// and a list of copies handed out; one hidden holder object per template, under the singleton (which
// survives scene loads), parents the inactive copies. Copies go back with Destroy instead of being
// destroyed. Everything is static.
#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "toolkit/core/PoolStore.h"

namespace CorvaneTools::Spawnery {

class Spawnery : public hr::Behaviour {
 public:
  // The existing component, else a new object "Spawnery (Singleton)"; kept across scene loads.
  static Spawnery& Instance();

  // Creates the pool with `size` inactive copies, unless the template already has a pool.
  static void SetPoolSize(const hr::GameObject& templateObject, int size);
  static void SetPoolSize(const hr::Prefab& templateAsset, int size);
  static void SetPoolSize(const hr::Component& templateComponent, int size) {
    SetPoolSize(templateComponent.GetGameObject(), size);
  }

  // A copy of the source's template: reused from the queue or made anew; placed at the pose (the
  // source's world pose when none is given), parented (scene root when none), then activated.
  template <class T>
  requires(std::is_base_of_v<hr::Component, T> || std::is_same_v<T, hr::GameObject>) static T* Instantiate(
      T& source, hr::Vector3 position, hr::Quaternion rotation, hr::Transform* parent = nullptr) {
    hr::GameObject* copy = Store().Take(ObjectOf(source), position, rotation, parent);
    return copy ? ComponentOf<T>(*copy) : nullptr;
  }
  template <class T>
  requires(std::is_base_of_v<hr::Component, T> ||
           std::is_same_v<T, hr::GameObject>) static T* Instantiate(T& source, hr::Transform* parent = nullptr) {
    hr::Transform& t = ObjectOf(source).GetTransform();
    return Instantiate(source, t.Position(), t.Rotation(), parent);
  }
  // From a template asset: Spawnery::Instantiate<Ball>(ballTemplate, position, rotation). The result
  // is the copy's component of type T (the copy itself for GameObject).
  template <class T = hr::GameObject>
  static T* Instantiate(const hr::Prefab& source, hr::Vector3 position, hr::Quaternion rotation,
                        hr::Transform* parent = nullptr) {
    hr::GameObject* copy = Store().Take(source, position, rotation, parent);
    return copy ? ComponentOf<T>(*copy) : nullptr;
  }

  // Gives a copy back at once; an object that did not come from a pool is destroyed (logged).
  static void Destroy(hr::GameObject* object);
  static void Destroy(hr::Component* component);
  // Gives it back after t seconds of scaled game time, if it still exists then.
  static void Destroy(hr::GameObject* object, float t);
  static void Destroy(hr::Component* component, float t);

  static void ClearPool(const hr::Object& templateObject);
  // Clears every pool, then cancels every pending delayed return.
  static void ClearAllPools();

  // For tests: the pool of a template (null when it has none).
  static const Core::PoolStore::Pool* PoolOf(const hr::Object& templateObject) { return Store().Find(templateObject); }
  // Forgets every pool (a new engine starts from scratch).
  static void ResetStatics();
  // Destroys the idle copies (low memory); later requests make new ones. Returns how many.
  static int FreeIdleCopies();

 private:
  static Core::PoolStore& Store();
  static hr::GameObject& ObjectOf(hr::GameObject& o) { return o; }
  static hr::GameObject& ObjectOf(const hr::Component& c) { return c.GetGameObject(); }
  template <class T>
  static T* ComponentOf(hr::GameObject& copy) {
    if constexpr (std::is_same_v<T, hr::GameObject>)
      return &copy;
    else
      return copy.GetComponent<T>();
  }
  static hr::Routine DelayedReturn(hr::Ref<hr::Object> target, float t);
};

}  // namespace CorvaneTools::Spawnery
