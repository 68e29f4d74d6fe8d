/*
 * Starts a blend between two managed cameras and follows it to its end. Play gives the brain the
 * blend settings, swaps activation and priorities, and leaves the movement to the brain;
 * EndOfBlend runs alongside as a timer for progression and the callback. A transition ends through
 * Finish or Kill, whichever comes first.
 */
#include "toolkit/camera/Transition.h"

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"
#include "toolkit/camera/CameraManager.h"
#include "toolkit/camera/ManagedCamera.h"

namespace CorvaneTools::CameraManager {

namespace {
// Notes the unscaled time at its first step and calls back once `duration` has passed.
hr::Routine EndOfBlend(std::shared_ptr<Transition> t, float duration) {
  // Unscaled time keeps the timer running while game time is slowed or paused.
  const double start = hr::Time::UnscaledTimeAsDouble();
  for (;;) {
    const double elapsed = hr::Time::UnscaledTimeAsDouble() - start;
    // Written this way, a duration of zero or NaN ends at once, before the division.
    if (!(elapsed < duration)) break;
    t->SetProgression(static_cast<float>(elapsed / duration));
    co_await hr::NextFrame;
  }
  t->Finish();
}
}  // namespace

std::shared_ptr<Transition> Transition::Create(float duration, BlendStyle style) {
  auto t = std::make_shared<Transition>();
  t->duration = duration;
  t->style = style;
  return t;
}

std::shared_ptr<Transition> Transition::Create(float duration, const hr::AnimationCurve& curve) {
  auto t = Create(duration, BlendStyle::Custom);
  t->curve = curve;
  return t;
}

void Transition::Finish() {
  // Set before the callback, so that a Kill from inside it finds the transition over and does
  // nothing.
  progression = 1;
  routine = {};
  if (callback) hr::SafeCall("camera transition callback", callback);
}

void Transition::Play(const std::shared_ptr<Transition>& self, ManagedCamera* out, ManagedCamera* in,
                      std::function<void()> cb) {
  Transition& t = *self;
  t.managedCameraOut = out;
  t.managedCameraIn = in;
  t.callback = std::move(cb);
  CameraManager* manager = CameraManager::HasInstance() ? CameraManager::Instance() : nullptr;
  if (manager && manager->virtualCameraBrain) {
    // The blend must be in place before the priorities below make the brain switch.
    Vcam::SetDefaultBlend(*manager->virtualCameraBrain, t.style, t.duration, t.curve);
  }
  if (out) {
    out->Deactivate();
    if (auto* v = out->VirtualCameraBase()) Vcam::SetPriority(*v, -1);
  }
  if (in) {
    in->Activate(false);
    if (auto* v = in->VirtualCameraBase()) Vcam::SetPriority(*v, 1);
  }
  // With a camera missing or the manager disabled no timer is started, and Finish runs the
  // callback before Play returns.
  if (out && in && manager && manager->IsActiveAndEnabled()) {
    t.routine = manager->StartCoroutine(EndOfBlend(self, t.duration));
    return;
  }
  t.Finish();
}

void Transition::Kill(bool cb) {
  // A transition already killed has nothing left to stop and must not call back a second time.
  if (!(progression < 1) || isKilled) return;
  isKilled = true;
  // Just the timer stops; the cameras stay swapped as Play left them.
  if (routine && CameraManager::HasInstance()) CameraManager::Instance()->StopCoroutine(routine);
  routine = {};
  if (cb && callback) hr::SafeCall("camera transition callback", callback);
}

void Transition::UpdateDuration(float d, UpdateDurationTypes type) {
  CameraManager* manager = CameraManager::HasInstance() ? CameraManager::Instance() : nullptr;
  if (!manager || !manager->virtualCameraBrain) return;
  float blendDuration = 0, timeInBlend = 0;
  if (!Vcam::RunningBlend(*manager->virtualCameraBrain.Get(), blendDuration, timeInBlend)) return;
  const float remaining = blendDuration - timeInBlend;
  const bool apply = type == UpdateDurationTypes::Both || (type == UpdateDurationTypes::Shorter && d <= remaining) ||
                     (type == UpdateDurationTypes::Longer && d >= remaining);
  if (!apply || !(blendDuration > 0)) return;
  // Keeps the share already blended: 1 s into a 4 s blend, a new duration of 2 gives 0.5 s of 2.
  // For Shorter, 2 applies there because 3 s remain, while 3.5 does not.
  Vcam::SetRunningBlend(*manager->virtualCameraBrain, d, timeInBlend / blendDuration * d);
}

}  // namespace CorvaneTools::CameraManager

// A blend as content writes it: inline in a camera's defaultTransition or as a named record in
// resources/. The running state (cameras, callback, progress) is not content.
HR_REFLECT(CorvaneTools::CameraManager::Transition) {
  HR_FIELD(duration);
  HR_FIELD(style);
  HR_FIELD(curve);
}
