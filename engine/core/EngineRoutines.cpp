// The routine scheduler: starting, resuming in the phase a wait belongs to, stopping.
#include <type_traits>
#include <variant>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace hr {

namespace detail {
double ScaledNow() { return Engine::Current().GetTimeState().time; }
double RealNow() { return Engine::Current().GetTimeState().unscaledTime; }
uint64_t FrameNow() { return Engine::Current().GetTimeState().frameCount; }
}  // namespace detail

bool Coroutine::IsRunning() const {
  Engine* e = Engine::TryCurrent();
  return e && id_ != 0 && e->IsRoutineRunning(id_);
}

// StartCoroutine runs the child's first step at once, so an empty child, a refused one or one that
// has already finished leaves nothing to wait for; otherwise the parent waits on the child's id.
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
  // The state lives on the heap, so r stays valid when the first step starts further routines and
  // routines_ grows.
  RoutineState& r = *state;
  const uint64_t id = r.id;
  routines_.push_back(std::move(state));
  Resume(r);
  return Coroutine(id);
}

void Engine::Resume(RoutineState& r) {
  if (!r.handle || r.killed) return;
  r.running = true;
  // Clears the last wait, so a step that suspends without setting a new one goes on in the next
  // Update pass instead of testing a stale condition.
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

// A coroutine frame must not be destroyed while it executes. A routine stopped from within its own
// step is only marked here, and Resume destroys the frame once control returns to it.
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

bool Engine::WaitSatisfied(const RoutineState& r, RoutinePhase phase) const {
  const detail::Wait& w = r.handle.promise().wait;
  const uint64_t frame = time_.frameCount;
  return std::visit(
      [&](const auto& v) -> bool {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, detail::WaitNone>) return phase == RoutinePhase::Update;
        // A wait stamped with frame 10 passes from frame 11 on, however many Update passes frame
        // 10 has.
        if constexpr (std::is_same_v<V, detail::WaitFrame>) return phase == RoutinePhase::Update && frame > v.frame;
        // The tolerance absorbs floating-point rounding: with until at 2.0, a time of 1.9999999995
        // is enough.
        if constexpr (std::is_same_v<V, detail::WaitScaled>)
          return phase == RoutinePhase::Update && frame > v.frame && time_.time >= v.until - 1e-9;
        if constexpr (std::is_same_v<V, detail::WaitReal>)
          return phase == RoutinePhase::Update && frame > v.frame && time_.unscaledTime >= v.until - 1e-9;
        if constexpr (std::is_same_v<V, detail::WaitFixed>) return phase == RoutinePhase::Fixed;
        if constexpr (std::is_same_v<V, detail::WaitEndOfFrame>) return phase == RoutinePhase::EndOfFrame;
        if constexpr (std::is_same_v<V, detail::WaitPredicate>) {
          if (phase != RoutinePhase::Update) return false;
          // Starts as the value that keeps waiting, so a predicate that throws is logged and asked
          // again at the next Update.
          bool value = !v.resumeWhen;
          SafeCall("routine predicate", [&] { value = v.predicate(); });
          return value == v.resumeWhen;
        }
        if constexpr (std::is_same_v<V, detail::WaitChild>)
          return phase == RoutinePhase::Update && !IsRoutineRunning(v.id);
        return false;
      },
      w);
}

void Engine::ResumeRoutines(RoutinePhase phase) {
  // Routines started during this pass land beyond n and wait for a later one, having run their
  // first step in StartCoroutine. The second bound covers a list that shrinks meanwhile.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineState* r = routines_[i].get();
    if (!r->handle || r->killed || r->running) continue;
    // The slot is tested first because r->host may dangle once the object is gone. An inactive
    // game object ends its routines for good; reactivating it does not bring them back.
    if (!r->hostSlot->object || r->host->destroying_ || !r->host->GetGameObject().ActiveInHierarchy()) {
      KillRoutine(*r);
      continue;
    }
    if (WaitSatisfied(*r, phase)) Resume(*r);
  }
  // Erasing waits until the loop is over so that indexes hold; an entry still running stays
  // because a Resume further up the stack is using it.
  std::erase_if(routines_, [](const auto& r) { return !r->handle && !r->running; });
}

void Engine::KillAllRoutines() {
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
}

}  // namespace hr
