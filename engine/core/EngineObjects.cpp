// Game objects and components: creation, batches, the lifecycle calls, activation, destruction and
// the application events that reach every component.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace hr {

// Makes a root object in the given scene, else the active scene, else a new one. objects_ owns it;
// the caller only gets a reference.
GameObject& Engine::CreateGameObject(std::string name, Scene* scene) {
  if (!scene) scene = scenes_->GetActiveScene();
  if (!scene) scene = &scenes_->CreateScene("Untitled");
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject& go = *owned;
  objects_.emplace(&go, std::move(owned));
  go.scene_ = scene;
  scene->roots_.push_back(&go);
  go.activeInHierarchy_ = true;
  BeginBatch();  // the transform is attached before anyone can see the object
  auto t = std::make_unique<Transform>();
  go.transform_ = t.get();
  go.Attach(std::move(t));
  batchTouched_.push_back(Ref<GameObject>(&go));
  EndBatch();
  return go;
}

// Gives a Behaviour its slot in the frame loop, then wakes and enables the component at once if
// its object is active. Inside a batch only the owner is noted, and EndBatch does the rest.
void Engine::OnComponentAttached(Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    b->registryIndex_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(b);
  }
  GameObject& go = c.GetGameObject();
  if (batchDepth_ > 0) {
    batchTouched_.push_back(Ref<GameObject>(&go));
    return;
  }
  if (!go.activeInHierarchy_) return;
  Ref<Component> ref(&c);
  if (!c.awake_) {
    c.awake_ = true;
    SafeCall("Awake", [&] { c.Awake(); });
  }
  // Awake may have destroyed the component or deactivated its object, so both are checked again.
  if (ref && go.activeInHierarchy_) EnableComponent(c);
}

void Engine::BeginBatch() { ++batchDepth_; }

void Engine::EndBatch() {
  if (batchDepth_ <= 0) return;
  // Only the outermost close goes on: with two batches open, the inner one just lowers the depth
  // to 1.
  if (--batchDepth_ > 0) return;
  // Taken out first, because the callbacks below may open batches of their own and fill
  // batchTouched_ again. An object listed twice does no harm, since SyncLifecycle skips what is
  // done.
  auto touched = std::move(batchTouched_);
  batchTouched_.clear();
  for (auto& ref : touched)
    if (GameObject* go = ref.Get()) SyncLifecycle(*go);
}

void Engine::EnableComponent(Component& c) {
  if (c.enabledCalled_ || c.destroying_ || !(c.enabled_ || !c.CanBeDisabled())) return;
  if (!c.gameObject_->activeInHierarchy_ || !c.awake_) return;
  // Set before the callback, so a component that switches itself off inside OnEnable still gets
  // its OnDisable. Its queued Start is then skipped by RunPendingStarts.
  c.enabledCalled_ = true;
  SafeCall("OnEnable", [&] { c.OnEnable(); });
  QueueStart(c);
}

void Engine::DisableComponent(Component& c) {
  if (!c.enabledCalled_) return;
  // Cleared first, so a nested disable from inside OnDisable returns at once.
  c.enabledCalled_ = false;
  SafeCall("OnDisable", [&] { c.OnDisable(); });
}

void Engine::QueueStart(Component& c) {
  // Only behaviours have a registry index of 0 or more, which is what makes the cast in
  // RunPendingStarts valid.
  if (c.registryIndex_ < 0 || c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(Ref<Component>(&c));
}

void Engine::RunPendingStarts() {
  if (pendingStarts_.empty()) return;
  // Starts queued by a Start callback go into a fresh list and wait for the next call.
  auto list = std::move(pendingStarts_);
  pendingStarts_.clear();
  for (auto& ref : list) {
    Component* c = ref.Get();
    if (!c) continue;
    c->startQueued_ = false;
    // A component disabled before its turn loses its place, but since startQueued_ was just
    // cleared, enabling it again queues it anew.
    if (c->started_ || !c->enabledCalled_) continue;
    c->started_ = true;
    auto* b = static_cast<Behaviour*>(c);
    SafeCall("Start", [&] { b->Start(); });
  }
}

// Awake and OnEnable for everything active below go that has not had them: parents first,
// components in order. Idempotent.
void Engine::SyncLifecycle(GameObject& go) {
  if (!go.activeInHierarchy_ || go.destroying_) return;
  Ref<GameObject> alive(&go);
  for (size_t i = 0; i < go.components_.size(); ++i) {
    Component* c = go.components_[i].get();
    if (!c || c->destroying_) continue;
    if (!c->awake_) {
      c->awake_ = true;
      SafeCall("Awake", [&] { c->Awake(); });
      if (!alive || !go.activeInHierarchy_) return;
    }
    if (!c->destroying_) EnableComponent(*c);
    if (!alive || !go.activeInHierarchy_) return;
  }
  // Copied, because callbacks may add, move or destroy children during the walk.
  const auto children = go.transform_->children_;
  for (Transform* t : children) {
    Ref<Transform> tref(t);
    if (tref && alive && go.activeInHierarchy_) SyncLifecycle(t->GetGameObject());
  }
}

// Sets the flags of the whole subtree without running callbacks, so the callbacks that follow see
// the final state. A child whose own flag is on still ends up inactive under an inactive parent.
void Engine::UpdateActiveFlags(GameObject& go) {
  Transform* p = go.transform_->parent_;
  go.activeInHierarchy_ = go.activeSelf_ && (!p || p->GetGameObject().activeInHierarchy_);
  for (Transform* c : go.transform_->children_) UpdateActiveFlags(c->GetGameObject());
}

// OnDisable for the subtree, children first and components in reverse; their routines stop.
void Engine::Deactivate(GameObject& go) {
  const auto children = go.transform_->children_;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    Ref<Transform> t(*it);
    // A child that a callback has made active again is left alone.
    if (t && !t->GetGameObject().activeInHierarchy_) Deactivate(t->GetGameObject());
  }
  for (size_t i = go.components_.size(); i-- > 0;) {
    // OnDisable may remove components and shorten the list, so the index is checked again.
    if (i >= go.components_.size()) continue;
    Component* c = go.components_[i].get();
    if (!c) continue;
    // DisableComponent leaves routines alone, so switching off a single component does not stop
    // them here; losing the active object does.
    if (auto* b = dynamic_cast<Behaviour*>(c)) StopAllCoroutines(*b);
    DisableComponent(*c);
  }
}

// Recomputes the active flags below go; a subtree that came alive wakes (now, or when the batch
// closes), one that went inactive is disabled.
void Engine::RecomputeActive(GameObject& go) {
  const bool was = go.activeInHierarchy_;
  UpdateActiveFlags(go);
  // Flags below depend on go only through its own flag, so if that is unchanged nothing below has
  // changed either.
  if (was == go.activeInHierarchy_) return;
  if (!go.activeInHierarchy_)
    Deactivate(go);
  else if (batchDepth_ > 0)
    batchTouched_.push_back(Ref<GameObject>(&go));
  else
    SyncLifecycle(go);
}

// Changes only each object's scene pointer; keeping the scenes' root lists right is the caller's
// job.
void Engine::SetSubtreeScene(GameObject& root, Scene* scene) {
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = scene;
    for (Transform* c : g->transform_->children_) stack.push_back(&c->GetGameObject());
  }
}

void Engine::OnActiveChanged(GameObject& go) { RecomputeActive(go); }

// Within a batch, switching off acts at once, while switching on waits for EndBatch so that Awake
// can come first.
void Engine::OnEnabledChanged(Component& c) {
  if (batchDepth_ > 0) {
    if (!c.enabled_)
      DisableComponent(c);
    else
      batchTouched_.push_back(Ref<GameObject>(c.gameObject_));
    return;
  }
  if (c.enabled_)
    EnableComponent(c);
  else
    DisableComponent(c);
}

void Engine::OnParentChanged(GameObject& go, Scene* oldScene) {
  // The subtree takes the scene of its new root.
  Transform* p = go.transform_->parent_;
  SetSubtreeScene(go, p ? p->GetGameObject().scene_ : (oldScene ? oldScene : go.scene_));
  // Runs after the scene is set, so callbacks already see the new one.
  RecomputeActive(go);
}

void Engine::NotifyDestroyed(Object& o) {
  if (auto* c = dynamic_cast<Component*>(&o)) {
    if (c->registryIndex_ >= 0 && static_cast<size_t>(c->registryIndex_) < behaviours_.size()) {
      // The slot is emptied, not erased, so the indices of a RunBehaviours loop in progress stay
      // valid until CompactBehaviours runs.
      behaviours_[static_cast<size_t>(c->registryIndex_)] = nullptr;
      behavioursDirty_ = true;
    }
    c->registryIndex_ = -1;
  }
  o.MarkDestroyed();
}

void Engine::Destroy(Object* object, float delay) {
  if (!object || object->IsDestroyed()) return;
  // A negative delay counts as 0. At time 10 a delay of 2 stores 12, and the object goes at the
  // end of the first frame whose time reaches that. Holding a Ref makes the entry harmless if the
  // object dies earlier.
  pendingDestroys_.push_back({Ref<Object>(object), time_.time + std::max(0.0f, delay)});
}

// The tests go from specific to general: a Transform is also a Component, so it must be caught
// first or it would be torn down without its object.
void Engine::DestroyImmediate(Object* object) {
  if (!object || object->IsDestroyed()) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    TearDown(*go);
  } else if (auto* t = dynamic_cast<Transform*>(object)) {
    Log::Errorf("Destroy: cannot destroy the transform of '{}'; destroy the game object instead",
                t->GetGameObject().Path());
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    TearDownComponent(*c, true);
  } else if (auto* s = dynamic_cast<Scene*>(object)) {
    Log::Errorf("Destroy: scene '{}' must be unloaded, not destroyed", s->Name());
  } else {
    NotifyDestroyed(*object);
  }
}

// The destroying flag is set first, so a repeated call from a callback returns at once. References
// are cut only after OnDisable and OnDestroy, which can therefore still reach the component
// through them. Without detach, the component stays in its object and is freed along with it.
void Engine::TearDownComponent(Component& c, bool detach) {
  if (c.destroying_) return;
  c.destroying_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) StopAllCoroutines(*b);
  DisableComponent(c);
  if (c.awake_) SafeCall("OnDestroy", [&] { c.OnDestroy(); });
  NotifyDestroyed(c);
  if (detach) {
    auto& list = c.gameObject_->components_;
    for (auto& owned : list)
      if (owned.get() == &c) {
        graveyard_.push_back(std::move(owned));  // freed at the end of the frame; walks may still hold it
        break;
      }
    std::erase_if(list, [](const auto& p) { return !p; });
  }
}

// Subsystems hear first, while the components are intact. Children then go last to first, and
// components in reverse, so the transform, attached first, outlasts the others. The object's
// memory moves to the graveyard instead of being freed here.
void Engine::TearDown(GameObject& go) {
  if (go.destroying_) return;
  go.destroying_ = true;
  ForEachSubsystem([&](Subsystem& s) { s.OnGameObjectDestroying(go); });
  // Copied, because each child removes itself from this list as it is torn down.
  const auto children = go.transform_->children_;
  for (auto it = children.rbegin(); it != children.rend(); ++it) TearDown((*it)->GetGameObject());
  for (size_t i = go.components_.size(); i-- > 0;)
    if (Component* c = go.components_[i].get()) TearDownComponent(*c, false);
  // Detach from the hierarchy.
  Transform& t = *go.transform_;
  if (t.parent_)
    t.parent_->RemoveChild(&t);
  else if (go.scene_)
    std::erase(go.scene_->roots_, &go);
  t.parent_ = nullptr;
  go.activeInHierarchy_ = false;
  NotifyDestroyed(go);
  auto it = objects_.find(&go);
  if (it != objects_.end()) {
    graveyardObjects_.push_back(std::move(it->second));
    objects_.erase(it);
  }
}

void Engine::ProcessDeferredDestroys() {
  if (pendingDestroys_.empty()) return;
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& p : pendingDestroys_) (p.at <= time_.time + 1e-9 ? due : later).push_back(std::move(p));
  // Stored back before anything is destroyed, so Destroy calls made by the callbacks join this
  // list and are handled at the end of a later frame.
  pendingDestroys_ = std::move(later);
  for (auto& p : due)
    if (Object* o = p.object.Get()) DestroyImmediate(o);
}

// Slides live behaviours over the empty slots, keeping their order. [A, null, B] becomes [A, B],
// and B's index drops from 2 to 1 so that NotifyDestroyed still clears the right slot. It must not
// run during a RunBehaviours loop.
void Engine::CompactBehaviours() {
  if (!behavioursDirty_) return;
  behavioursDirty_ = false;
  size_t w = 0;
  for (size_t r = 0; r < behaviours_.size(); ++r) {
    if (Behaviour* b = behaviours_[r]) {
      b->registryIndex_ = static_cast<int>(w);
      behaviours_[w++] = b;
    }
  }
  behaviours_.resize(w);
}

void Engine::DontDestroyOnLoad(GameObject& go) {
  GameObject* root = &go.GetTransform().Root().GetGameObject();
  if (root != &go) Log::Warning("DontDestroyOnLoad only works for root objects; moving its root instead");
  Scene& target = scenes_->DontDestroyOnLoadScene();
  // Returning here keeps a root that was already moved from being listed twice.
  if (root->scene_ == &target) return;
  if (root->scene_) std::erase(root->scene_->roots_, root);
  target.roots_.push_back(root);
  SetSubtreeScene(*root, &target);
}

// Returns a snapshot, parents before their children. Roots and children are pushed in reverse so
// the first is popped first. Skipping an inactive object drops its whole subtree, which is
// inactive as well.
std::vector<GameObject*> Engine::AllGameObjects(bool includeInactive) const {
  std::vector<GameObject*> out;
  std::vector<GameObject*> stack;
  for (Scene* s : scenes_->LoadedScenes()) {
    for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      if (g->destroying_ || (!includeInactive && !g->activeInHierarchy_)) continue;
      out.push_back(g);
      const auto& ch = g->transform_->children_;
      for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->GetGameObject());
    }
  }
  return out;
}

// Every object torn down with its callbacks, roots last-made first (at engine shutdown).
void Engine::TearDownEverything() {
  // Gathered first, because tearing down an object erases it from objects_, which would break a
  // direct loop. Children go with their roots.
  std::vector<GameObject*> roots;
  for (auto& [ptr, owned] : objects_)
    if (!ptr->GetTransform().Parent()) roots.push_back(ptr);
  // The map has no useful order of its own, so the ids give a repeatable one.
  std::sort(roots.begin(), roots.end(),
            [](GameObject* a, GameObject* b) { return a->GetInstanceID() > b->GetInstanceID(); });
  for (GameObject* go : roots) DestroyImmediate(go);
}

// Walks a snapshot of the objects but reads each component list by index, since a callback may add
// or remove components.
void Engine::SendApplicationPause(bool paused) {
  for (GameObject* go : AllGameObjects(false))
    for (size_t i = 0; i < go->components_.size(); ++i)
      if (Component* c = go->components_[i].get(); c && c->IsActiveAndEnabled())
        SafeCall("OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
  for (GameObject* go : AllGameObjects(false))
    for (size_t i = 0; i < go->components_.size(); ++i)
      if (Component* c = go->components_[i].get(); c && c->IsActiveAndEnabled())
        SafeCall("OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
}

// Unlike pause and focus, this also reaches inactive objects and disabled components, as long as
// they have been awake.
void Engine::SendApplicationQuit() {
  for (GameObject* go : AllGameObjects(true))
    for (size_t i = 0; i < go->components_.size(); ++i)
      if (Component* c = go->components_[i].get(); c && c->awake_)
        SafeCall("OnApplicationQuit", [&] { c->OnApplicationQuit(); });
}

void Destroy(Object* object, float delay) { Engine::Current().Destroy(object, delay); }
void DestroyImmediate(Object* object) { Engine::Current().DestroyImmediate(object); }
void DontDestroyOnLoad(GameObject& go) { Engine::Current().DontDestroyOnLoad(go); }

}  // namespace hr
