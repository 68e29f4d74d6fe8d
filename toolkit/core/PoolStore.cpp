/*
 * Reuses copies of template objects through one pool per template. Take finds or makes the pool,
 * pops an idle copy or has MakeCopy clone one, and records it in inUse; OwnerOf later finds that
 * pool again, and GiveBack moves the copy back to the queue. Objects may be destroyed while a pool
 * still refers to them, so each reference is resolved with Get and checked before use.
 */
#include "toolkit/core/PoolStore.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/reflect/Json.h"
#include "toolkit/core/Instantiator.h"

namespace CorvaneTools::Core {

namespace {

std::string TemplateName(const hr::Object& o) {
  if (!o.Name().empty()) return o.Name();
  // A prefab without a name of its own uses the "name" text in its root data, else its file name,
  // extension included.
  if (auto* prefab = dynamic_cast<const hr::Prefab*>(&o)) {
    if (auto it = prefab->Root().find("name"); it != prefab->Root().end() && it->is_string())
      return it->get<std::string>();
    return std::filesystem::path(prefab->AssetPath()).filename().string();
  }
  return "Template";
}

}  // namespace

PoolStore::Pool* PoolStore::Find(const hr::Object& templateObject) {
  for (auto& p : pools_)
    if (p->templateId == templateObject.GetInstanceID()) return p.get();
  return nullptr;
}

void PoolStore::DropDeadPools() {
  // Both checks come before any destruction, so a pool that stays is left untouched.
  std::erase_if(pools_, [](const std::unique_ptr<Pool>& p) {
    if (p->templateObject.Get()) return false;
    for (const auto& r : p->inUse)
      if (r.Get()) return false;                                               // handed out: it may still come back
    if (hr::Transform* h = p->holder.Get()) hr::Destroy(&h->GetGameObject());  // with its idle copies
    for (const auto& r : p->queue)
      if (hr::GameObject* copy = r.Get()) hr::Destroy(copy);
    return true;
  });
}

PoolStore::Pool& PoolStore::GetOrCreate(const hr::Object& templateObject) {
  if (Pool* p = Find(templateObject)) return *p;
  // A template that was a scene object goes with its scene; its pool could never make a copy again.
  DropDeadPools();
  auto pool = std::make_unique<Pool>();
  // Id and name are stored by value, so MakeCopy can still name the template in its error after
  // the template is gone.
  pool->templateId = templateObject.GetInstanceID();
  pool->templateName = TemplateName(templateObject);
  pool->templateObject = hr::Ref<hr::Object>(const_cast<hr::Object*>(&templateObject));
  // Taken before the move empties the pointer; the Pool is on the heap, so the reference survives
  // growth of pools_.
  Pool& ref = *pool;
  pools_.push_back(std::move(pool));
  Holder(ref);
  return ref;
}

// Makes the holder again if it has been destroyed since the last call.
hr::Transform& PoolStore::Holder(Pool& pool) {
  if (hr::Transform* h = pool.holder.Get()) return *h;
  hr::GameObject& holder = hr::GameObject::Create(pool.templateName);
  holder.GetTransform().SetParent(&host_().GetTransform(), false);
  pool.holder = hr::Ref<hr::Transform>(&holder.GetTransform());
  return holder.GetTransform();
}

hr::GameObject* PoolStore::MakeCopy(Pool& pool) {
  hr::Object* original = pool.templateObject.Get();
  if (!original) {
    hr::Log::Errorf("Spawnery: the template '{}' has been destroyed", pool.templateName);
    return nullptr;
  }
  hr::Transform& holder = Holder(pool);
  hr::GameObject* copy = nullptr;
  if (auto* go = dynamic_cast<hr::GameObject*>(original))
    copy = Clone(*go, &holder);
  else if (auto* prefab = dynamic_cast<hr::Prefab*>(original))
    copy = hr::Instantiate(*prefab, &holder);
  if (!copy) return nullptr;
  // The new copy is in neither list yet, hence the + 1: with two idle and one handed out, the
  // holder becomes "[4] <name>".
  holder.GetGameObject().SetName("[" + std::to_string(pool.queue.size() + pool.inUse.size() + 1) + "] " +
                                 pool.templateName);
  copy->SetActive(false);
  return copy;
}

// Works only before the template has a pool; one already made, even by Take, keeps its size. A
// size of zero or less makes an empty pool.
void PoolStore::SetPoolSize(const hr::Object& templateObject, int size) {
  if (Find(templateObject)) return;
  Pool& pool = GetOrCreate(templateObject);
  for (int i = 0; i < size; ++i)
    if (hr::GameObject* copy = MakeCopy(pool)) pool.queue.push_back(hr::Ref<hr::GameObject>(copy));
}

hr::GameObject* PoolStore::Take(const hr::Object& templateObject, hr::Vector3 position, hr::Quaternion rotation,
                                hr::Transform* parent) {
  Pool& pool = GetOrCreate(templateObject);
  hr::GameObject* copy = nullptr;
  if (!pool.queue.empty()) {
    copy = pool.queue.front().Get();
    pool.queue.pop_front();
  }
  // A queued copy that was destroyed resolves to null and is replaced by a new one here; later
  // queue entries are not tried.
  if (!copy) copy = MakeCopy(pool);
  if (!copy) return nullptr;
  pool.inUse.push_back(hr::Ref<hr::GameObject>(copy));
  hr::Transform& t = copy->GetTransform();
  t.SetPositionAndRotation(position, rotation);
  t.SetParent(parent, true);
  // Code that runs on activation finds the copy already placed, parented and listed as in use.
  copy->SetActive(true);
  return copy;
}

// Idle copies are not searched, so a copy already given back has no owner.
PoolStore::Pool* PoolStore::OwnerOf(const hr::GameObject& copy) {
  for (auto& p : pools_)
    for (const auto& r : p->inUse)
      if (r.Get() == &copy) return p.get();
  return nullptr;
}

// The copy is queued even if inUse does not list it, so pass the pool OwnerOf returned; a second
// call for the same copy would queue it twice.
void PoolStore::GiveBack(Pool& pool, hr::GameObject& copy) {
  auto it = std::find_if(pool.inUse.begin(), pool.inUse.end(), [&](const auto& r) { return r.Get() == &copy; });
  if (it != pool.inUse.end()) pool.inUse.erase(it);
  pool.queue.push_back(hr::Ref<hr::GameObject>(&copy));
  copy.SetActive(false);
  copy.GetTransform().SetParent(&Holder(pool), true);
}

void PoolStore::ClearPool(Pool& pool) {
  // The list is moved out first, so code run by a deactivation can change inUse without disturbing
  // this loop.
  const auto handedOut = std::move(pool.inUse);
  pool.inUse.clear();
  for (const auto& r : handedOut) {
    hr::GameObject* copy = r.Get();
    if (!copy) continue;
    pool.queue.push_back(r);
    copy->SetActive(false);
    copy->GetTransform().SetParent(&Holder(pool), true);
  }
}

// Pools, holders and handed-out copies stay. Dead references are dropped uncounted: three queued
// with one dead gives 2.
int PoolStore::FreeIdle() {
  int freed = 0;
  for (auto& p : pools_) {
    for (const auto& r : p->queue)
      if (hr::GameObject* copy = r.Get()) {
        hr::Destroy(copy);
        ++freed;
      }
    p->queue.clear();
  }
  return freed;
}

}  // namespace CorvaneTools::Core
