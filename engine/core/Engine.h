// The engine instance: owns every game object, the scenes, time, the routine scheduler and the
// subsystems (physics, tweens, cameras, rendering...) that plug into the frame loop.
//
// One frame (Step), in this order; within each subsystem phase the order is FrameOrder's:
//   1. time advances; subsystems' OnInput (window events, touches, UI layout, UI events)
//   2. zero or more fixed steps: pending Starts, FixedUpdate, subsystems' OnFixedStep (physics and
//      its contact callbacks), routines waiting for a fixed step
//   3. pending Starts, Update
//   4. routines (next frame, timed waits, predicates, finished children)
//   5. subsystems' OnAfterUpdate (tweens)
//   6. LateUpdate
//   7. subsystems' OnAfterLateUpdate (UI layout, virtual-camera brain, camera shake)
//   8. subsystems' OnRender
//   9. end of frame: routines waiting for it, deferred destruction, scene operations, subsystems' OnEndOfFrame
//
// Engine.cpp holds the loop, EngineObjects.cpp the objects' lifecycle and destruction,
// EngineRoutines.cpp the routine scheduler.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Exceptions.h"
#include "engine/core/FrameOrder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace hr {

class Engine;

// A part of the engine that joins the frame loop, in its FrameOrder slot within each phase.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual FrameOrder Order() const { return FrameOrder::Default; }
  virtual void OnInput() {}
  virtual void OnFixedStep(float /*fixedDelta*/) {}
  virtual void OnAfterUpdate() {}
  virtual void OnAfterLateUpdate() {}
  virtual void OnRender() {}
  virtual void OnEndOfFrame() {}
  // A game object is about to be torn down (its components are still there).
  virtual void OnGameObjectDestroying(GameObject& /*go*/) {}
};

struct EngineSettings {
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  std::filesystem::path dataDir;  // the persistent data folder; empty = no persistence
  uint64_t seed = 0;              // the global random generator's seed
};

class Engine {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the static facades (Time, GameObject::Create, FindObjectOfType...) act on.
  static Engine& Current();
  static Engine* TryCurrent();

  // Runs one frame of the given real delta (seconds).
  void Step(float unscaledDelta);
  // Runs n frames of dt each.
  void StepFrames(int n, float dt = 1.0f / 60.0f);

  TimeState& GetTimeState() { return time_; }
  const TimeState& GetTimeState() const { return time_; }
  SceneManager& Scenes() { return *scenes_; }
  const EngineSettings& Settings() const { return settings_; }

  // Subsystems, one per type.
  template <class T>
  T* GetSubsystem() const {
    auto it = subsystemsByType_.find(std::type_index(typeid(T)));
    return it == subsystemsByType_.end() ? nullptr : static_cast<T*>(it->second);
  }
  template <class T, class... A>
  T& GetOrAddSubsystem(A&&... args) {
    if (T* s = GetSubsystem<T>()) return *s;
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *owned;
    AddSubsystem(std::type_index(typeid(T)), std::move(owned));
    return ref;
  }

  // Objects.
  GameObject& CreateGameObject(std::string name, Scene* scene = nullptr);
  // Requests destruction at the end of the frame (after `delay` scaled seconds if given).
  void Destroy(Object* object, float delay = 0);
  void DestroyImmediate(Object* object);
  void DontDestroyOnLoad(GameObject& go);
  // All live game objects in scene order (roots in order, depth first).
  std::vector<GameObject*> AllGameObjects(bool includeInactive) const;

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* go : AllGameObjects(includeInactive))
      for (const auto& c : go->Components())
        if (auto* t = dynamic_cast<T*>(c.get());
            t && !go->IsBeingDestroyed() && (includeInactive || ActiveAndEnabled(*c)))
          return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (GameObject* go : AllGameObjects(includeInactive))
      for (const auto& c : go->Components())
        if (auto* t = dynamic_cast<T*>(c.get());
            t && !go->IsBeingDestroyed() && (includeInactive || ActiveAndEnabled(*c)))
          out.push_back(t);
    return out;
  }

  // While a batch is open, new objects and components wait; when the outermost batch closes,
  // Awake and OnEnable run for everything made in it, parents first. Used by loading and Instantiate.
  void BeginBatch();
  void EndBatch();
  class Batch {
   public:
    explicit Batch(Engine& e) : e_(e) { e_.BeginBatch(); }
    ~Batch() { e_.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Engine& e_;
  };

  // Application events reaching every live component.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // Routines.
  Coroutine StartCoroutine(Behaviour& host, Routine routine);
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines(const Behaviour& host);
  bool IsRoutineRunning(uint64_t id) const;
  size_t RunningRoutineCount() const { return routines_.size(); }

  // Internal hooks used by game objects and components.
  void OnComponentAttached(Component& c);
  void OnActiveChanged(GameObject& go);
  void OnEnabledChanged(Component& c);
  void OnParentChanged(GameObject& go, Scene* oldScene);
  void NotifyDestroyed(Object& o);

 private:
  struct RoutineState {
    uint64_t id = 0;
    Routine::Handle handle;
    Behaviour* host = nullptr;
    std::shared_ptr<ObjectSlot> hostSlot;
    bool running = false;
    bool killed = false;
  };
  struct PendingDestroy {
    Ref<Object> object;
    double at = 0;
  };

  static bool ActiveAndEnabled(const Component& c) { return c.IsActiveAndEnabled(); }
  void AddSubsystem(std::type_index type, std::unique_ptr<Subsystem> s);
  // Each subsystem in frame order, each call guarded.
  template <class F>
  void ForEachSubsystem(F&& f) {
    for (size_t i = 0; i < subsystems_.size(); ++i) {
      Subsystem* s = subsystems_[i].get();
      SafeCall("subsystem", [&] { f(*s); });
    }
  }

  void SyncLifecycle(GameObject& go);
  void Deactivate(GameObject& go);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void QueueStart(Component& c);
  void RunPendingStarts();
  void UpdateActiveFlags(GameObject& go);
  void RecomputeActive(GameObject& go);
  static void SetSubtreeScene(GameObject& root, Scene* scene);

  void TearDown(GameObject& go);
  void TearDownComponent(Component& c, bool detach);
  void ProcessDeferredDestroys();
  void CompactBehaviours();

  // The points of a frame where waiting routines are resumed.
  enum class RoutinePhase { Fixed, Update, EndOfFrame };
  void ResumeRoutines(RoutinePhase phase);
  void Resume(RoutineState& r);
  void KillRoutine(RoutineState& r);
  bool WaitSatisfied(const RoutineState& r, RoutinePhase phase) const;
  void KillAllRoutines();

  // Calls one per-frame callback on every started, enabled behaviour that uses it.
  void RunBehaviours(Behaviour::FrameCall call);
  void TearDownEverything();

  EngineSettings settings_;
  TimeState time_;
  std::unique_ptr<SceneManager> scenes_;
  std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
  // Torn-down objects are freed at the end of the frame, so a walk in progress never sees freed memory.
  std::vector<std::unique_ptr<Component>> graveyard_;
  std::vector<std::unique_ptr<GameObject>> graveyardObjects_;
  std::vector<Behaviour*> behaviours_;  // creation order; null slots compacted at end of frame
  bool behavioursDirty_ = false;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<PendingDestroy> pendingDestroys_;
  int batchDepth_ = 0;
  std::vector<Ref<GameObject>> batchTouched_;

  std::vector<std::unique_ptr<RoutineState>> routines_;
  uint64_t nextRoutineId_ = 1;

  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  std::unordered_map<std::type_index, Subsystem*> subsystemsByType_;

  Engine* previous_ = nullptr;
  bool quitRequested_ = false;
  bool shuttingDown_ = false;
  double startReal_ = 0;
};

// Static facades on the current engine.
void Destroy(Object* object, float delay = 0);
inline void Destroy(Object& object, float delay = 0) { Destroy(&object, delay); }
void DestroyImmediate(Object* object);
inline void DestroyImmediate(Object& object) { DestroyImmediate(&object); }
void DontDestroyOnLoad(GameObject& go);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace hr
