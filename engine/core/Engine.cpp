/*
 * Tracks the current engine and drives the frame loop. Step advances the clocks, takes input,
 * catches up on fixed steps, then runs updates, routines, late updates and rendering before the
 * end-of-frame cleanup. Subsystems are kept sorted, so each phase visits them in the same order.
 * Objects torn down during a frame stay allocated until Step clears the graveyards at its end, so
 * loops still holding pointers to them never read freed memory.
 */
#include "engine/core/Engine.h"

#include <algorithm>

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
  // Teardown callbacks may use the static facades, so this engine must be current even when a
  // newer one exists.
  g_current = this;
  // Runs while subsystems and scenes still exist, because tearing an object down notifies the
  // subsystems and edits its scene's root list.
  TearDownEverything();
  KillAllRoutines();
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
  // The stable sort keeps subsystems of equal order in the order they were added.
  std::stable_sort(subsystems_.begin(), subsystems_.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

// ---------------------------------------------------------------------------------------------
// Frame loop

void Engine::StepFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) Step(dt);
}

void Engine::RunBehaviours(Behaviour::FrameCall call) {
  const char* name = call == Behaviour::FrameCall::FixedUpdate ? "FixedUpdate"
                     : call == Behaviour::FrameCall::Update    ? "Update"
                                                               : "LateUpdate";
  // Behaviours added during the loop wait for the next one (they have not started yet anyway).
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    // Read by index each time: a callback may grow the list and move its storage, and a destroyed
    // behaviour leaves a null slot.
    Behaviour* b = behaviours_[i];
    if (!b || !b->started_ || !b->enabledCalled_ || !b->UsesFrameCall(call)) continue;
    SafeCall(name, [&] {
      switch (call) {
        case Behaviour::FrameCall::FixedUpdate:
          b->FixedUpdate();
          break;
        case Behaviour::FrameCall::Update:
          b->Update();
          break;
        case Behaviour::FrameCall::LateUpdate:
          b->LateUpdate();
          break;
      }
    });
  }
}

void Engine::Step(float unscaledDelta) {
  g_current = this;
  if (unscaledDelta < 0) unscaledDelta = 0;
  ++time_.frameCount;
  time_.unscaledDeltaTime = unscaledDelta;
  time_.unscaledTime += unscaledDelta;
  // The cap comes before the scale. With a cap of 1/3 and scale 1, a 0.5 s hitch moves time by
  // 0.333 but unscaledTime by 0.5.
  time_.deltaTime = std::min(unscaledDelta, time_.maximumDeltaTime) * time_.timeScale;
  time_.time += time_.deltaTime;

  ForEachSubsystem([](Subsystem& s) { s.OnInput(); });

  // Fixed steps catch up with scaled time.
  while (time_.fixedDeltaTime > 0 && time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-7) {
    // With a 0.02 step and both clocks at 0, a 0.05 frame runs two steps and leaves 0.01 for later
    // frames. The small tolerance stops rounding from delaying a step that is due.
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = true;
    RunPendingStarts();
    RunBehaviours(Behaviour::FrameCall::FixedUpdate);
    const float fd = time_.fixedDeltaTime;
    ForEachSubsystem([fd](Subsystem& s) { s.OnFixedStep(fd); });
    ResumeRoutines(RoutinePhase::Fixed);
    time_.inFixedStep = false;
  }

  RunPendingStarts();
  RunBehaviours(Behaviour::FrameCall::Update);
  ResumeRoutines(RoutinePhase::Update);
  ForEachSubsystem([](Subsystem& s) { s.OnAfterUpdate(); });
  RunBehaviours(Behaviour::FrameCall::LateUpdate);
  ForEachSubsystem([](Subsystem& s) { s.OnAfterLateUpdate(); });
  ForEachSubsystem([](Subsystem& s) { s.OnRender(); });

  ResumeRoutines(RoutinePhase::EndOfFrame);
  // Comes after the end-of-frame routines, so they still see objects whose destruction was
  // requested this frame.
  ProcessDeferredDestroys();
  SafeCall("scene manager", [&] { scenes_->EndOfFrame(); });
  ForEachSubsystem([](Subsystem& s) { s.OnEndOfFrame(); });
  CompactBehaviours();
  graveyard_.clear();
  graveyardObjects_.clear();
}

}  // namespace hr
