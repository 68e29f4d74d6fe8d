#include "toolkit/menus/UnMaskTransition.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace CorvaneTools::Menus {

void UnMaskTransition::Awake() {
  Singleton<UnMaskTransition>::Awake();
  SetActive(false);
  CurrentState = State::RestOut;
}

bool UnMaskTransition::Refused(bool force, const char* warning) const {
  if (force || (CurrentState != State::TransitionIn && CurrentState != State::TransitionOut)) return false;
  hr::Log::Warning(warning);
  return true;
}

void UnMaskTransition::SetActive(bool value) {
  // The sequences are routines on this component, so this kills the running one too (uncompleted).
  StopAllCoroutines();
  transition = {};
  if (hr::GameObject* go = display.Get()) go->SetActive(value);
}

void UnMaskTransition::In(Callback atEnd, bool force) {
  if (Refused(force, "Cant process in transition another transition is occuring, force it or wait")) return;
  if (atEnd) OnInEnd.push_back(std::move(atEnd));
  SetActive(true);
  // The state first: a zero-length sequence completes inside StartSequence.
  CurrentState = State::TransitionIn;
  StartSequence(true);
}

void UnMaskTransition::Out(Callback atEnd, bool force) {
  if (Refused(force, "Cant process out transition another transition is occuring, force it or wait")) return;
  if (atEnd) OnOutEnd.push_back(std::move(atEnd));
  SetActive(true);
  CurrentState = State::TransitionOut;
  StartSequence(false);
}

void UnMaskTransition::InThenOut(Callback action, float delay, bool force) {
  if (Refused(force, "Cant process inout transition another transition is occuring, force it or wait")) return;
  SetActive(true);
  StartCoroutine(InThenOutRoutine(std::move(action), delay));
}

hr::Routine UnMaskTransition::InThenOutRoutine(Callback action, float delay) {
  StartSequence(true);
  co_await hr::WaitForSeconds{delay};
  if (action) action();
  // Kills the closing sequence if it is still running: its callbacks wait for a later closing.
  StartSequence(false);
}

void UnMaskTransition::StartSequence(bool closing) {
  StopCoroutine(transition);
  transition = StartCoroutine(Sequence(closing));
}

hr::Routine UnMaskTransition::Sequence(bool closing) {
  hr::Ref<UnMaskTransition> self(this);
  hr::Ref<hr::Transform> target = transformTarget;
  const float from = closing ? scaleLimits.y : scaleLimits.x;
  const float to = closing ? scaleLimits.x : scaleLimits.y;
  const float duration = closing ? inDuration : outDuration;
  const float angle = closing ? rotationAngleLimits.x : rotationAngleLimits.y;
  const Ease ease = easing;
  const hr::Quaternion startRotation = target ? target->LocalRotation() : hr::Quat::identity;
  const hr::Quaternion endRotation = hr::Quat::Euler(0, 0, angle);
  auto apply = [&](float t) {
    if (hr::Transform* tr = target.Get()) {
      const float e = EaseValue(ease, t);
      tr->SetLocalScale(hr::Vector3(from + (to - from) * e));
      tr->SetLocalRotation(hr::Quat::Slerp(startRotation, endRotation, e));
    }
  };
  // The starting scale is set at once; the rotation goes on from where it is.
  if (hr::Transform* tr = target.Get()) tr->SetLocalScale(hr::Vector3(from));
  float elapsed = 0;
  while (elapsed < duration) {
    co_await hr::NextFrame;
    if (!self) co_return;
    elapsed += hr::Time::DeltaTime();
    apply(duration > 0 ? elapsed / duration : 1.0f);
  }
  apply(1.0f);
  transition = {};
  // The list is taken and cleared and the state set before the callbacks run, so a callback that
  // starts another transition keeps its own callback and state.
  std::vector<Callback> callbacks;
  if (closing) {
    callbacks.swap(OnInEnd);
    CurrentState = State::RestIn;
  } else {
    callbacks.swap(OnOutEnd);
    SetActive(false);
    CurrentState = State::RestOut;
  }
  for (Callback& c : callbacks) hr::SafeCall("UnMaskTransition callback", [&] { c(); });
}

}  // namespace CorvaneTools::Menus
