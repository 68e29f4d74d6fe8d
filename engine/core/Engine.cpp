#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/math/Random.h"

namespace hr {

namespace {
Engine* g_current = nullptr;
// Live engines, newest last. Destroying one that is not the newest must not leave the current
// pointer at freed memory.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> v;
  return v;
}

enum Phase { kPhaseFixed = 0, kPhaseUpdate = 1, kPhaseEndOfFrame = 2 };
}  // namespace

Engine::Engine(EngineSettings settings) : settings_(std::move(settings)) {
  previous_ = g_current;
  LiveEngines().push_back(this);
  g_current = this;
  time_.fixedDeltaTime = settings_.fixedDeltaTime;
  time_.maximumDeltaTime = settings_.maximumDeltaTime;
  scenes_ = std::make_unique<SceneManager>(*this);
  Random::InitState(settings_.seed);
}

Engine::~Engine() {
  shuttingDown_ = true;
  g_current = this;
  // Tear every object down with its callbacks, roots last-made first.
  std::vector<GameObject*> roots;
  for (auto& [ptr, owned] : objects_)
    if (!ptr->GetTransform().Parent()) roots.push_back(ptr);
  std::sort(roots.begin(), roots.end(),
            [](GameObject* a, GameObject* b) { return a->GetInstanceID() > b->GetInstanceID(); });
  for (GameObject* go : roots) DestroyImmediate(go);
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  graveyard_.clear();
  graveyardObjects_.clear();
  objects_.clear();
  subsystems_.clear();
  scenes_.reset();
  std::erase(LiveEngines(), this);
  g_current = LiveEngines().empty() ? nullptr : LiveEngines().back();
}

Engine& Engine::Current() {
  if (!g_current) throw InvalidOperationException("no engine is running");
  return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

void Engine::AddSubsystem(std::type_index type, std::unique_ptr<Subsystem> s) {
  subsystemsByType_[type] = s.get();
  subsystems_.push_back(std::move(s));
  std::stable_sort(subsystems_.begin(), subsystems_.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

template <class F>
void Engine::ForEachSubsystem(F&& f) {
  for (size_t i = 0; i < subsystems_.size(); ++i) {
    Subsystem* s = subsystems_[i].get();
    SafeCall("subsystem", [&] { f(*s); });
  }
}

// ---------------------------------------------------------------------------------------------
// Frame loop

void Engine::StepFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) Step(dt);
}

void Engine::Step(float unscaledDelta) {
  g_current = this;
  if (unscaledDelta < 0) unscaledDelta = 0;
  ++time_.frameCount;
  time_.unscaledDeltaTime = unscaledDelta;
  time_.unscaledTime += unscaledDelta;
  time_.deltaTime = std::min(unscaledDelta, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;

  ForEachSubsystem([](Subsystem& s) { s.OnInput(); });

  // Fixed steps catch up with scaled time.
  while (time_.fixedDeltaTime > 0 && time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-7) {
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    RunPendingStarts();
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = behaviours_[i];
      if (b && b->started_ && b->enabledCalled_) SafeCall("FixedUpdate", [&] { b->FixedUpdate(); });
    }
    const float fd = time_.fixedDeltaTime;
    ForEachSubsystem([fd](Subsystem& s) { s.OnFixedStep(fd); });
    ResumeRoutines(kPhaseFixed);
    time_.inFixedStep = false;
  }

  RunPendingStarts();
  {
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = behaviours_[i];
      if (b && b->started_ && b->enabledCalled_) SafeCall("Update", [&] { b->Update(); });
    }
  }
  ResumeRoutines(kPhaseUpdate);
  ForEachSubsystem([](Subsystem& s) { s.OnAfterUpdate(); });
  {
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
      Behaviour* b = behaviours_[i];
      if (b && b->started_ && b->enabledCalled_) SafeCall("LateUpdate", [&] { b->LateUpdate(); });
    }
  }
  ForEachSubsystem([](Subsystem& s) { s.OnAfterLateUpdate(); });
  ForEachSubsystem([](Subsystem& s) { s.OnRender(); });

  ResumeRoutines(kPhaseEndOfFrame);
  ProcessDeferredDestroys();
  SafeCall("scene manager", [&] { scenes_->EndOfFrame(); });
  ForEachSubsystem([](Subsystem& s) { s.OnEndOfFrame(); });
  CompactBehaviours();
  graveyard_.clear();
  graveyardObjects_.clear();
}

// ---------------------------------------------------------------------------------------------
// Objects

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
  if (ref && go.activeInHierarchy_) EnableComponent(c);
}

void Engine::BeginBatch() { ++batchDepth_; }

void Engine::EndBatch() {
  if (batchDepth_ <= 0) return;
  if (--batchDepth_ > 0) return;
  auto touched = std::move(batchTouched_);
  batchTouched_.clear();
  for (auto& ref : touched)
    if (GameObject* go = ref.Get()) SyncLifecycle(*go);
}

void Engine::EnableComponent(Component& c) {
  if (c.enabledCalled_ || c.destroying_ || !(c.enabled_ || !c.CanBeDisabled())) return;
  if (!c.gameObject_->activeInHierarchy_ || !c.awake_) return;
  c.enabledCalled_ = true;
  SafeCall("OnEnable", [&] { c.OnEnable(); });
  QueueStart(c);
}

void Engine::DisableComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  SafeCall("OnDisable", [&] { c.OnDisable(); });
}

void Engine::QueueStart(Component& c) {
  if (c.registryIndex_ < 0 || c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(Ref<Component>(&c));
}

void Engine::RunPendingStarts() {
  if (pendingStarts_.empty()) return;
  auto list = std::move(pendingStarts_);
  pendingStarts_.clear();
  for (auto& ref : list) {
    Component* c = ref.Get();
    if (!c) continue;
    c->startQueued_ = false;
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
  const auto children = go.transform_->children_;
  for (Transform* t : children) {
    Ref<Transform> tref(t);
    if (tref && alive && go.activeInHierarchy_) SyncLifecycle(t->GetGameObject());
  }
}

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
    if (t && !t->GetGameObject().activeInHierarchy_) Deactivate(t->GetGameObject());
  }
  for (size_t i = go.components_.size(); i-- > 0;) {
    if (i >= go.components_.size()) continue;
    Component* c = go.components_[i].get();
    if (!c) continue;
    if (auto* b = dynamic_cast<Behaviour*>(c)) StopAllCoroutines(*b);
    DisableComponent(*c);
  }
}

void Engine::OnActiveChanged(GameObject& go) {
  const bool was = go.activeInHierarchy_;
  UpdateActiveFlags(go);
  const bool now = go.activeInHierarchy_;
  if (was == now) return;
  if (now) {
    if (batchDepth_ > 0)
      batchTouched_.push_back(Ref<GameObject>(&go));
    else
      SyncLifecycle(go);
  } else {
    Deactivate(go);
  }
}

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
  Scene* scene = p ? p->GetGameObject().scene_ : (oldScene ? oldScene : go.scene_);
  std::vector<GameObject*> stack{&go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = scene;
    for (Transform* c : g->transform_->children_) stack.push_back(&c->GetGameObject());
  }
  const bool was = go.activeInHierarchy_;
  UpdateActiveFlags(go);
  if (was != go.activeInHierarchy_) {
    if (go.activeInHierarchy_) {
      if (batchDepth_ > 0)
        batchTouched_.push_back(Ref<GameObject>(&go));
      else
        SyncLifecycle(go);
    } else {
      Deactivate(go);
    }
  }
}

void Engine::NotifyDestroyed(Object& o) {
  if (auto* c = dynamic_cast<Component*>(&o)) {
    if (c->registryIndex_ >= 0 && static_cast<size_t>(c->registryIndex_) < behaviours_.size()) {
      behaviours_[static_cast<size_t>(c->registryIndex_)] = nullptr;
      behavioursDirty_ = true;
    }
    c->registryIndex_ = -1;
  }
  o.MarkDestroyed();
}

void Engine::Destroy(Object* object, float delay) {
  if (!object || object->IsDestroyed()) return;
  pendingDestroys_.push_back({Ref<Object>(object), time_.time + std::max(0.0f, delay)});
}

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

void Engine::TearDown(GameObject& go) {
  if (go.destroying_) return;
  go.destroying_ = true;
  ForEachSubsystem([&](Subsystem& s) { s.OnGameObjectDestroying(go); });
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
  pendingDestroys_ = std::move(later);
  for (auto& p : due)
    if (Object* o = p.object.Get()) DestroyImmediate(o);
}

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
  if (root->scene_ == &target) return;
  if (root->scene_) std::erase(root->scene_->roots_, root);
  target.roots_.push_back(root);
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = &target;
    for (Transform* c : g->transform_->children_) stack.push_back(&c->GetGameObject());
  }
}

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

// ---------------------------------------------------------------------------------------------
// Application events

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

void Engine::SendApplicationQuit() {
  for (GameObject* go : AllGameObjects(true))
    for (size_t i = 0; i < go->components_.size(); ++i)
      if (Component* c = go->components_[i].get(); c && c->awake_)
        SafeCall("OnApplicationQuit", [&] { c->OnApplicationQuit(); });
}

// ---------------------------------------------------------------------------------------------
// Routines

namespace detail {
double ScaledNow() { return Engine::Current().GetTimeState().time; }
double RealNow() { return Engine::Current().GetTimeState().unscaledTime; }
uint64_t FrameNow() { return Engine::Current().GetTimeState().frameCount; }
}  // namespace detail

bool Coroutine::IsRunning() const {
  Engine* e = Engine::TryCurrent();
  return e && id_ != 0 && e->IsRoutineRunning(id_);
}

Routine::Awaiter Routine::promise_type::await_transform(Routine&& inner) {
  if (!host || !inner.Valid()) return {true};
  const Coroutine c = Engine::Current().StartCoroutine(*host, std::move(inner));
  if (!c.IsRunning()) return {true};
  wait = detail::WaitChild{c.Id()};
  return {};
}

Routine::Awaiter Routine::promise_type::await_transform(Coroutine started) {
  if (!started.IsRunning()) return {true};
  wait = detail::WaitChild{started.Id()};
  return {};
}

Coroutine Engine::StartCoroutine(Behaviour& host, Routine routine) {
  if (!routine.Valid()) return {};
  if (host.IsDestroyed() || host.destroying_ || !host.GetGameObject().ActiveInHierarchy()) {
    Log::Warningf("Coroutine couldn't be started because the game object '{}' is inactive!",
                  host.GetGameObject().Path());
    return {};
  }
  auto state = std::make_unique<RoutineState>();
  state->id = nextRoutineId_++;
  state->handle = routine.Release();
  state->handle.promise().host = &host;
  state->host = &host;
  state->hostSlot = host.Slot();
  RoutineState& r = *state;
  const uint64_t id = r.id;
  routines_.push_back(std::move(state));
  Resume(r);
  return Coroutine(id);
}

void Engine::Resume(RoutineState& r) {
  if (!r.handle || r.killed) return;
  r.running = true;
  r.handle.promise().wait = detail::WaitNone{};
  r.handle.resume();
  r.running = false;
  if (r.handle.done() || r.killed) {
    if (r.handle.done()) {
      if (auto err = r.handle.promise().error) {
        try {
          std::rethrow_exception(err);
        } catch (...) {
          LogCurrentException("routine");
        }
      }
    }
    r.handle.destroy();
    r.handle = {};
  }
}

void Engine::KillRoutine(RoutineState& r) {
  if (!r.handle) return;
  r.killed = true;
  if (!r.running) {
    r.handle.destroy();
    r.handle = {};
  }
}

void Engine::StopCoroutine(const Coroutine& c) {
  for (auto& r : routines_)
    if (r->id == c.Id() && r->handle) KillRoutine(*r);
}

void Engine::StopAllCoroutines(const Behaviour& host) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineState& r = *routines_[i];
    if (r.host == &host && r.handle) KillRoutine(r);
  }
}

bool Engine::IsRoutineRunning(uint64_t id) const {
  for (const auto& r : routines_)
    if (r->id == id) return static_cast<bool>(r->handle) && !r->killed;
  return false;
}

bool Engine::WaitSatisfied(const RoutineState& r, int phase) const {
  const detail::Wait& w = r.handle.promise().wait;
  const uint64_t frame = time_.frameCount;
  return std::visit(
      [&](const auto& v) -> bool {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, detail::WaitNone>) return phase == kPhaseUpdate;
        if constexpr (std::is_same_v<V, detail::WaitFrame>) return phase == kPhaseUpdate && frame > v.frame;
        if constexpr (std::is_same_v<V, detail::WaitScaled>)
          return phase == kPhaseUpdate && frame > v.frame && time_.time >= v.until - 1e-9;
        if constexpr (std::is_same_v<V, detail::WaitReal>)
          return phase == kPhaseUpdate && frame > v.frame && time_.unscaledTime >= v.until - 1e-9;
        if constexpr (std::is_same_v<V, detail::WaitFixed>) return phase == kPhaseFixed;
        if constexpr (std::is_same_v<V, detail::WaitEndOfFrame>) return phase == kPhaseEndOfFrame;
        if constexpr (std::is_same_v<V, detail::WaitPredicate>) {
          if (phase != kPhaseUpdate) return false;
          bool value = !v.resumeWhen;
          SafeCall("routine predicate", [&] { value = v.predicate(); });
          return value == v.resumeWhen;
        }
        if constexpr (std::is_same_v<V, detail::WaitChild>) return phase == kPhaseUpdate && !IsRoutineRunning(v.id);
        return false;
      },
      w);
}

void Engine::ResumeRoutines(int phase) {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineState* r = routines_[i].get();
    if (!r->handle || r->killed || r->running) continue;
    if (!r->hostSlot->object || r->host->destroying_ || !r->host->GetGameObject().ActiveInHierarchy()) {
      KillRoutine(*r);
      continue;
    }
    if (WaitSatisfied(*r, phase)) Resume(*r);
  }
  std::erase_if(routines_, [](const auto& r) { return !r->handle && !r->running; });
}

}  // namespace hr

namespace hr {
void Destroy(Object* object, float delay) { Engine::Current().Destroy(object, delay); }
void DestroyImmediate(Object* object) { Engine::Current().DestroyImmediate(object); }
void DontDestroyOnLoad(GameObject& go) { Engine::Current().DontDestroyOnLoad(go); }
}  // namespace hr
