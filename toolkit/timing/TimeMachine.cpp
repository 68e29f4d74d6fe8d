/*
 * Runs a clock on one component and passes its deltas to static events. Update advances the clock
 * and stores the deltas that LateUpdate, the 30-per-second loop and the scale animation then read.
 * The three frame callbacks and the loop work only for the component held in instance_, so it must
 * be set before the loop starts. Scale changes share one coroutine handle, so a new one replaces
 * the last.
 */
#include "toolkit/timing/TimeMachine.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"

namespace TimeMachine {

void TimeMachine::Install() {
  // One placed in a scene counts too (it never installed itself, so instance_ does not know it).
  if (instance_ || hr::FindObjectOfType<TimeMachine>(true)) hr::Log::Error("Shoudnt exists at this stage");
  hr::GameObject& go = hr::GameObject::Create("[TimeMachine]");
  TimeMachine& tm = go.AddComponent<TimeMachine>();
  hr::DontDestroyOnLoad(go);
  instance_ = hr::Ref<TimeMachine>(&tm);
  time_ = 0;
  timeScale_ = 1;
  enabled_ = true;
  loop_ = tm.StartCoroutine(tm.Loop30fps());
}

void TimeMachine::InstallAfterFirstSceneLoad(hr::Engine& engine) {
  // The token is shared because Add returns its value only after the handler that needs it has
  // been built.
  auto token = std::make_shared<hr::EventToken>(0);
  hr::SceneManager* scenes = &engine.Scenes();
  *token = scenes->sceneLoaded.Add([scenes, token](hr::Scene&, hr::LoadSceneMode) {
    scenes->sceneLoaded.Remove(*token);
    Install();
  });
}

void TimeMachine::ResetStatics() {
  instance_.Reset();
  time_ = 0;
  deltaTime_ = unscaledDeltaTime_ = fixedDeltaTime_ = 0;
  enabled_ = true;
  timeScale_ = 1;
  loop_ = {};
  scaleRoutine_ = {};
  OnUpdate.Clear();
  OnUpdate30fps.Clear();
  OnLateUpdate.Clear();
  OnFixedUpdate.Clear();
}

// A stray second component (see Install) stays inert, so the clock never advances twice a frame.
void TimeMachine::Update() {
  if (instance_.Get() != this) return;
  // Neither timeScale_ nor Pause slows time_. With an engine delta of 0.02 and a scale of 0.5,
  // deltaTime_ is 0.01.
  time_ += hr::Time::UnscaledDeltaTime();
  deltaTime_ = hr::Time::DeltaTime() * timeScale_;
  unscaledDeltaTime_ = hr::Time::UnscaledDeltaTime();
  if (enabled_) OnUpdate.Invoke(deltaTime_);
}

void TimeMachine::FixedUpdate() {
  if (instance_.Get() != this) return;
  fixedDeltaTime_ = hr::Time::FixedDeltaTime() * timeScale_;
  if (enabled_) OnFixedUpdate.Invoke(fixedDeltaTime_);
}

void TimeMachine::LateUpdate() {
  if (instance_.Get() != this) return;
  if (enabled_) OnLateUpdate.Invoke(deltaTime_);
}

hr::Routine TimeMachine::Loop30fps() {
  constexpr float kStep = 1.0f / 30.0f;
  bool first = true;
  double lastTick = time_;
  while (instance_.Get() == this) {
    // The first tick has no predecessor and reports 1/30. Later ones report measured time: from
    // 2.00 to 2.04 gives 0.04, without timeScale_.
    const float elapsed = first ? kStep : static_cast<float>(time_ - lastTick);
    first = false;
    // Moves on while paused too, so the first tick after Resume does not carry the whole pause.
    lastTick = time_;
    if (enabled_) OnUpdate30fps.Invoke(elapsed);
    co_await hr::WaitForSecondsRealtime{kStep};
  }
}

void TimeMachine::StopScaleRoutine() {
  if (TimeMachine* tm = instance_.Get()) tm->StopCoroutine(scaleRoutine_);
  scaleRoutine_ = {};
}

hr::Routine TimeMachine::Unscale(float duration) {
  co_await hr::WaitForSecondsRealtime{duration};
  SetTimeScale(1);
}

hr::Routine TimeMachine::Animate(float duration, float to, float from) {
  // SetTimeScale never stores a negative, so -1 cannot be mistaken for a real scale.
  if (from == -1) from = timeScale_;
  float f = 0;
  // A duration of 0 skips the loop, and with it the division. From 1 to 0.2 over 2 seconds, f =
  // 0.5 gives 0.8.
  while (f < duration) {
    SetTimeScale(from + (to - from) * (f / duration));
    co_await hr::NextFrame;
    // Unscaled time keeps the animation moving even when the scale is 0.
    f += unscaledDeltaTime_;
  }
  // The loop ends without reaching a ratio of 1, so the target is set exactly here.
  SetTimeScale(to);
}

void TimeMachine::ScaleTimeForXThenUnscale(float value, float duration) {
  // Otherwise an older Unscale could reset the new value to 1 too early.
  StopScaleRoutine();
  SetTimeScale(value);
  TimeMachine* tm = instance_.Get();
  if (!tm) {
    hr::Log::Error("[TimeMachine] not installed: the time scale will not be reset");
    return;
  }
  scaleRoutine_ = tm->StartCoroutine(tm->Unscale(duration));
}

void TimeMachine::AnimTimeScale(float duration, float to, float from) {
  StopScaleRoutine();
  TimeMachine* tm = instance_.Get();
  if (!tm) {
    hr::Log::Error("[TimeMachine] not installed: the time scale is set without animation");
    SetTimeScale(to);
    return;
  }
  scaleRoutine_ = tm->StartCoroutine(tm->Animate(duration, to, from));
}

}  // namespace TimeMachine

namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("TimeMachine", &TimeMachine::TimeMachine::ResetStatics);
}  // namespace
