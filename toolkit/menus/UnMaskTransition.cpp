#include "toolkit/menus/UnMaskTransition.h"
#include "toolkit/audio/AudioManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "engine/tween/Tweens.h"

namespace CorvaneTools::Menus {

void UnMaskTransition::Awake() {
  Singleton<UnMaskTransition>::Awake();
  SetActive(false);
  CurrentState = State::RestOut;
}

bool UnMaskTransition::Refused(bool force, const char* warning) const {
  // An InThenOut whose action has not run yet counts as running: taking over would lose the action.
  const bool running = CurrentState == State::TransitionIn || CurrentState == State::TransitionOut || inThenOutPending_;
  if (force || !running) return false;
  hr::Log::Warning(warning);
  return true;
}

void UnMaskTransition::SetActive(bool value) {
  if (inThenOutPending_) {
    inThenOutPending_ = false;
    hr::Log::Warningf(
        "UnMaskTransition '{}': a forced transition cancels the pending InThenOut; its action will "
        "not run",
        DebugPath());
  }
  StopAllCoroutines();
  transition.Kill(false);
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
  inThenOutPending_ = true;
  StartCoroutine(InThenOutRoutine(std::move(action), delay, ++inThenOutRun_));
}

hr::Routine UnMaskTransition::InThenOutRoutine(Callback action, float delay, uint64_t run) {
  // However the routine ends (stopped with its host too), this run no longer holds the others back.
  struct ClearPending {
    hr::Ref<UnMaskTransition> self;
    uint64_t run;
    ~ClearPending() {
      if (UnMaskTransition* t = self.Get(); t && t->inThenOutRun_ == run) t->inThenOutPending_ = false;
    }
  } clear{hr::Ref<UnMaskTransition>(this), run};
  StartSequence(true);
  co_await hr::WaitForSeconds{delay};
  inThenOutPending_ = false;
  if (action) action();
  // Kills the closing sequence if it is still running: its callbacks wait for a later closing.
  StartSequence(false);
}

void UnMaskTransition::StartSequence(bool closing) {
  transition.Kill(false);
  hr::Transform* target = transformTarget.Get();
  if (!target) {
    hr::Log::Errorf("UnMaskTransition '{}': no shape to scale; the transition ends at once", DebugPath());
    Completed(closing);
    return;
  }
  const float duration = closing ? inDuration : outDuration;
  if (closing && !closeSound.empty())
    if (auto* audio = CorvaneTools::AudioManager::AudioManager::Instance()) audio->PlayUI(closeSound);
  // The starting scale is set at once; the rotation goes on from where it is.
  target->SetLocalScale(hr::Vector3(closing ? scaleLimits.y : scaleLimits.x));
  hr::Sequence s = hr::Tweens::CreateSequence();
  s.Append(hr::Tweens::Scale(*target, closing ? scaleLimits.x : scaleLimits.y, duration).SetEase(easing));
  s.Join(hr::Tweens::LocalRotate(*target, {0, 0, closing ? rotationAngleLimits.x : rotationAngleLimits.y}, duration,
                                 hr::RotateMode::Fast)
             .SetEase(easing));
  // Real time: a screen transition must end whatever the game's time scale (a paused game still
  // reloads behind the wipe).
  s.SetUpdate(true);
  s.SetTarget(*this);
  s.OnComplete([self = hr::Ref<UnMaskTransition>(this), closing] {
    if (UnMaskTransition* t = self.Get()) t->Completed(closing);
  });
  transition = s;
}

void UnMaskTransition::Completed(bool closing) {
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

HR_REFLECT(CorvaneTools::Menus::UnMaskTransition) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(display);
  HR_FIELD(transformTarget);
  HR_FIELD(scaleLimits);
  HR_FIELD(rotationAngleLimits);
  HR_FIELD(inDuration);
  HR_FIELD(outDuration);
  HR_FIELD(closeSound);
  HR_FIELD(easing);
}
