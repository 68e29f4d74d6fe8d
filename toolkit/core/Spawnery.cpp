/*
 * Forwards pool work to one shared PoolStore and adds the timed returns, which run as coroutines
 * on the singleton component. Immediate and delayed returns alike pass through
 * Destroy(GameObject*), which asks the store for the owning pool, then gives the copy back or
 * destroys an object no pool owns. The store and the component reference are separate state, so
 * ResetStatics resets both.
 */
#include "toolkit/core/Spawnery.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Application.h"

namespace CorvaneTools::Spawnery {

namespace {
hr::Ref<Spawnery> g_instance;
}

Spawnery& Spawnery::Instance() { return Core::PoolSingleton(g_instance, "Spawnery"); }

int Spawnery::FreeIdleCopies() {
  const int n = Store().FreeIdle();
  if (n > 0) hr::Log::Infof("Spawnery: freed {} idle copies", n);
  return n;
}

Core::PoolStore& Spawnery::Store() {
  // Built on first use. The store receives a function rather than the component itself, so
  // constructing it does not create the singleton.
  static Core::PoolStore store([]() -> hr::Behaviour& { return Instance(); });
  return store;
}

void Spawnery::ResetStatics() {
  Store().Reset();
  g_instance.Reset();
}

void Spawnery::SetPoolSize(const hr::GameObject& templateObject, int size) {
  Store().SetPoolSize(templateObject, size);
}
void Spawnery::SetPoolSize(const hr::Prefab& templateAsset, int size) { Store().SetPoolSize(templateAsset, size); }

void Spawnery::Destroy(hr::GameObject* object) {
  if (!object || object->IsDestroyed()) return;
  Core::PoolStore::Pool* pool = Store().OwnerOf(*object);
  if (!pool) {
    hr::Log::Error(object->Name() + " (GameObject) prefab not found, destroying");
    hr::Destroy(object);
    return;
  }
  Store().GiveBack(*pool, *object);
}

void Spawnery::Destroy(hr::Component* component) {
  if (!component || component->IsDestroyed()) return;
  Destroy(&component->GetGameObject());
}

hr::Routine Spawnery::DelayedReturn(hr::Ref<hr::Object> target, float t) {
  co_await hr::WaitForSeconds{t};
  // The reference reads as null if the target was destroyed during the wait; both casts then fail
  // and nothing is returned. For a component target this holds even when its object still exists.
  hr::Object* o = target.Get();
  if (auto* go = dynamic_cast<hr::GameObject*>(o))
    Destroy(go);
  else if (auto* c = dynamic_cast<hr::Component*>(o))
    Destroy(c);
}

void Spawnery::Destroy(hr::GameObject* object, float t) {
  if (!object || object->IsDestroyed()) return;
  Instance().StartCoroutine(DelayedReturn(hr::Ref<hr::Object>(object), t));
}

void Spawnery::Destroy(hr::Component* component, float t) {
  if (!component || component->IsDestroyed()) return;
  Instance().StartCoroutine(DelayedReturn(hr::Ref<hr::Object>(component), t));
}

void Spawnery::ClearPool(const hr::Object& templateObject) {
  Core::PoolStore::Pool* pool = Store().Find(templateObject);
  if (!pool) {
    hr::Log::Errorf("Spawnery.ClearPool: there is no pool for '{}'", templateObject.Name());
    return;
  }
  Store().ClearPool(*pool);
}

void Spawnery::ClearAllPools() {
  for (const auto& p : Store().Pools()) Store().ClearPool(*p);
  // Reads g_instance directly because Instance() would create the singleton just to stop
  // coroutines it never started.
  if (Spawnery* s = g_instance.Get()) s->StopAllCoroutines();
}

}  // namespace CorvaneTools::Spawnery

namespace {
[[maybe_unused]] const bool kProcessReset =
    hr::OnProcessReset("Spawnery", &CorvaneTools::Spawnery::Spawnery::ResetStatics);
}  // namespace

namespace {
[[maybe_unused]] const bool kLowMemory =
    hr::Application::OnLowMemory("Spawnery's idle copies", [] { CorvaneTools::Spawnery::Spawnery::FreeIdleCopies(); });
}  // namespace
