/*
 * Hands out reusable copies of template objects and takes them back, at once or after a delay,
 * through static calls backed by one scene component. PoolStore keeps the copies, while a map from
 * instance id to coroutine holds the pending delayed returns. A delayed return waits on the
 * component and then goes through the immediate Destroy, which cancels a pending wait before the
 * copy goes back to its pool. Hooks registered at the end forget this state on a process reset and
 * free idle copies on low memory.
 */
#include "toolkit/core/ObjectPooler.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Application.h"

namespace CorvaneTools::Core::DesignPatterns {

namespace {
hr::Ref<ObjectPooler> g_instance;
}

ObjectPooler& ObjectPooler::Instance() { return PoolSingleton(g_instance, "ObjectPooler"); }

int ObjectPooler::FreeIdleCopies() {
  const int n = Store().FreeIdle();
  if (n > 0) hr::Log::Infof("ObjectPooler: freed {} idle copies", n);
  return n;
}

PoolStore& ObjectPooler::Store() {
  // The host is a callback, so building the store creates no component by itself; Holder asks for
  // it when it needs a parent.
  static PoolStore store([]() -> hr::Behaviour& { return Instance(); });
  return store;
}

std::unordered_map<uint64_t, hr::Coroutine>& ObjectPooler::DestroyCoroutineByObject() {
  static std::unordered_map<uint64_t, hr::Coroutine> map;
  return map;
}

void ObjectPooler::ResetStatics() {
  Store().Reset();
  DestroyCoroutineByObject().clear();
  g_instance.Reset();
}

void ObjectPooler::SetPoolSize(hr::GameObject& templateObject, int size) { Store().SetPoolSize(templateObject, size); }

void ObjectPooler::Destroy(hr::GameObject* object) {
  if (!object || object->IsDestroyed()) {
    hr::Log::Error("The object you want to destroy is null");
    return;
  }
  auto& pending = DestroyCoroutineByObject();
  if (auto it = pending.find(object->GetInstanceID()); it != pending.end()) {
    // Goes through g_instance because Instance() could create a component just to stop a coroutine
    // on it.
    if (ObjectPooler* s = g_instance.Get()) s->StopCoroutine(it->second);
    pending.erase(it);
  }
  // An object that is in no in-use list has no owner and is destroyed for real.
  PoolStore::Pool* pool = Store().OwnerOf(*object);
  if (!pool) {
    hr::Log::Error(object->Name() + " (GameObject) prefab not found, destroying");
    hr::Destroy(object);
    return;
  }
  Store().GiveBack(*pool, *object);
}

void ObjectPooler::Destroy(hr::Component* component) {
  if (!component || component->IsDestroyed()) {
    hr::Log::Error("The object you want to destroy is null");
    return;
  }
  Destroy(&component->GetGameObject());
}

hr::Routine ObjectPooler::DelayedReturn(hr::Ref<hr::GameObject> target, float t) {
  co_await hr::WaitForSeconds{t};
  if (hr::GameObject* go = target.Get()) {
    // The entry goes first: Destroy would otherwise find it and stop the coroutine that is running
    // this very call.
    DestroyCoroutineByObject().erase(go->GetInstanceID());
    Destroy(go);
  }
}

void ObjectPooler::Destroy(hr::GameObject* object, float t) {
  if (!object || object->IsDestroyed()) {
    hr::Log::Error("The object you want to destroy is null");
    return;
  }
  ObjectPooler& host = Instance();
  auto& pending = DestroyCoroutineByObject();
  const uint64_t id = object->GetInstanceID();
  // A newer delay replaces the older one: Destroy(x, 5) followed one second later by Destroy(x, 1)
  // returns x two seconds after the first call, not five.
  if (auto it = pending.find(id); it != pending.end()) host.StopCoroutine(it->second);
  pending.erase(id);
  // The routine may finish inside StartCoroutine (a zero wait still waits a frame, so it does not).
  hr::Coroutine c = host.StartCoroutine(DelayedReturn(hr::Ref<hr::GameObject>(object), t));
  if (c.IsRunning()) pending[id] = c;
}

void ObjectPooler::Destroy(hr::Component* component, float t) {
  if (!component || component->IsDestroyed()) {
    hr::Log::Error("The object you want to destroy is null");
    return;
  }
  Destroy(&component->GetGameObject(), t);
}

void ObjectPooler::ClearPool(hr::GameObject& templateObject) {
  PoolStore::Pool* pool = Store().Find(templateObject);
  if (!pool) {
    hr::Log::Errorf("ObjectPooler.ClearPool: there is no pool for '{}'", templateObject.Name());
    return;
  }
  Store().ClearPool(*pool);
}

void ObjectPooler::ClearAllPools() {
  for (const auto& p : Store().Pools()) Store().ClearPool(*p);
  // Left running, an old wait could take back a copy early after it had been handed out again.
  if (ObjectPooler* s = g_instance.Get()) s->StopAllCoroutines();
  DestroyCoroutineByObject().clear();
}

void ObjectPooler::ReleasePoolObjects(hr::GameObject& templateObject) {
  PoolStore::Pool* pool = Store().Find(templateObject);
  if (!pool) {
    hr::Log::Errorf("ObjectPooler.ReleasePoolObjects: there is no pool for '{}'", templateObject.Name());
    return;
  }
  // Destroy erases from pool->inUse through GiveBack, so the loop walks a copy of the list. Copies
  // handed out as A, B, C enter the queue as C, B, A.
  const auto handedOut = pool->inUse;
  for (auto it = handedOut.rbegin(); it != handedOut.rend(); ++it)
    if (hr::GameObject* go = it->Get()) Destroy(go);
}

void ObjectPooler::ReleaseAllPoolsObjects() {
  for (const auto& p : Store().Pools()) {
    const auto handedOut = p->inUse;
    for (auto it = handedOut.rbegin(); it != handedOut.rend(); ++it)
      if (hr::GameObject* go = it->Get()) Destroy(go);
  }
}

}  // namespace CorvaneTools::Core::DesignPatterns

namespace {
[[maybe_unused]] const bool kProcessReset =
    hr::OnProcessReset("ObjectPooler", &CorvaneTools::Core::DesignPatterns::ObjectPooler::ResetStatics);
}  // namespace

namespace {
[[maybe_unused]] const bool kLowMemory = hr::Application::OnLowMemory(
    "ObjectPooler's idle copies", [] { CorvaneTools::Core::DesignPatterns::ObjectPooler::FreeIdleCopies(); });
}  // namespace
