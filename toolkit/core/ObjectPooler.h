// The second object pool: the same pools and return logic as Spawnery, plus one pending delayed return
// per object (returning an object cancels the one it had) and bulk release of handed-out copies.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "toolkit/core/PoolStore.h"

namespace CorvaneTools::Core::DesignPatterns {

class ObjectPooler : public hr::Behaviour {
 public:
  // The existing component, else a new object "ObjectPooler (Singleton)"; kept across scene loads.
  static ObjectPooler& Instance();

  static void SetPoolSize(hr::GameObject& templateObject, int size);
  template <class T>
  static T* Instantiate(T& source, hr::Vector3 position, hr::Quaternion rotation, hr::Transform* parent = nullptr) {
    hr::GameObject* copy = Store().Take(ObjectOf(source), position, rotation, parent);
    if (!copy) return nullptr;
    if constexpr (std::is_same_v<T, hr::GameObject>)
      return copy;
    else
      return copy->GetComponent<T>();
  }
  template <class T>
  static T* Instantiate(T& source, hr::Transform* parent = nullptr) {
    hr::Transform& t = ObjectOf(source).GetTransform();
    return Instantiate(source, t.Position(), t.Rotation(), parent);
  }

  static void Destroy(hr::GameObject* object);
  static void Destroy(hr::Component* component);
  static void Destroy(hr::GameObject* object, float t);
  static void Destroy(hr::Component* component, float t);

  static void ClearPool(hr::GameObject& templateObject);
  static void ClearAllPools();
  // Returns every handed-out copy of the template, from the last handed out to the first.
  static void ReleasePoolObjects(hr::GameObject& templateObject);
  static void ReleaseAllPoolsObjects();

  static const PoolStore::Pool* PoolOf(const hr::GameObject& templateObject) { return Store().Find(templateObject); }
  static void ResetStatics();
  // Destroys the idle copies (low memory); later requests make new ones. Returns how many.
  static int FreeIdleCopies();

 private:
  static PoolStore& Store();
  static std::unordered_map<uint64_t, hr::Coroutine>& DestroyCoroutineByObject();
  static hr::GameObject& ObjectOf(hr::GameObject& o) { return o; }
  static hr::GameObject& ObjectOf(hr::Component& c) { return c.GetGameObject(); }
  static hr::Routine DelayedReturn(hr::Ref<hr::GameObject> target, float t);
};

}  // namespace CorvaneTools::Core::DesignPatterns
