// The shared machinery of the two object pools (Spawnery and ObjectPooler): per template, a queue of
// inactive copies ready for reuse, the list of copies handed out and the holder object that parents the
// inactive copies. Pools are kept in creation order, which is the order returns search them in.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace CorvaneTools::Core {

class PoolStore {
 public:
  struct Pool {
    uint64_t templateId = 0;
    std::string templateName;
    hr::Ref<hr::Object> templateObject;          // a scene object or a template asset (Prefab)
    std::deque<hr::Ref<hr::GameObject>> queue;   // inactive copies, oldest first
    std::vector<hr::Ref<hr::GameObject>> inUse;  // handed out, in hand-out order
    hr::Ref<hr::Transform> holder;
  };

  // `host` gives the singleton component the holders live under (created on demand).
  explicit PoolStore(std::function<hr::Behaviour&()> host) : host_(std::move(host)) {}

  Pool* Find(const hr::Object& templateObject);
  Pool& GetOrCreate(const hr::Object& templateObject);
  void SetPoolSize(const hr::Object& templateObject, int size);
  // Hands out a copy, placed and parented, activated last. Null when no copy could be made.
  hr::GameObject* Take(const hr::Object& templateObject, hr::Vector3 position, hr::Quaternion rotation,
                       hr::Transform* parent);
  // The pool whose in-use list holds the object, or null.
  Pool* OwnerOf(const hr::GameObject& copy);
  // Moves an in-use copy back to its queue, inactive, under the holder.
  void GiveBack(Pool& pool, hr::GameObject& copy);
  // Every live handed-out copy back to the queue in list order; dead ones dropped.
  void ClearPool(Pool& pool);
  // Destroys the idle copies of every pool (low memory); a later Take makes new ones. Returns how many.
  int FreeIdle();
  // Forgets the pools whose template is gone and none of whose copies is handed out, destroying
  // their holders and idle copies. Runs whenever a pool is made, so a game that reloads its scene
  // templates every level keeps no more pools than it has live templates.
  void DropDeadPools();
  const std::vector<std::unique_ptr<Pool>>& Pools() const { return pools_; }
  void Reset() { pools_.clear(); }

 private:
  hr::Transform& Holder(Pool& pool);
  hr::GameObject* MakeCopy(Pool& pool);

  std::function<hr::Behaviour&()> host_;
  std::vector<std::unique_ptr<Pool>> pools_;
};

// The pool's singleton: the one already found, else the first in the scene, else a new object named
// "<name> (Singleton)"; kept across scene loads either way.
template <class T>
T& PoolSingleton(hr::Ref<T>& cache, const char* name) {
  if (T* s = cache.Get()) return *s;
  T* found = hr::FindObjectOfType<T>();
  if (!found) found = &hr::GameObject::Create(std::string(name) + " (Singleton)").template AddComponent<T>();
  hr::DontDestroyOnLoad(found->GetGameObject());
  cache = hr::Ref<T>(found);
  return *found;
}

}  // namespace CorvaneTools::Core
