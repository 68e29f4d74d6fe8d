// One timed, eased blend between two managed cameras, played through the virtual-camera brain. A
// settings record copied before use; the played copy calls back once the blend time has passed
// (unscaled time), unless it is killed first.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "toolkit/camera/VcamBridge.h"

namespace CorvaneTools::CameraManager {

class ManagedCamera;
class CameraManager;

class Transition {
 public:
  enum class UpdateDurationTypes { Both = 0, Shorter = 1, Longer = 2 };

  static std::shared_ptr<Transition> Create(float duration, BlendStyle style);
  static std::shared_ptr<Transition> Create(float duration, const hr::AnimationCurve& curve);

  // Sets the brain's default blend to this one, switches the outgoing camera off (priority -1) and the
  // incoming on (priority 1), then calls back when the blend is over, or at once when either camera is
  // missing. Needs `self` (this transition, shared) so the end-of-blend routine can keep it alive.
  static void Play(const std::shared_ptr<Transition>& self, ManagedCamera* out, ManagedCamera* in,
                   std::function<void()> callback);
  // While the blend runs: stops it and calls back only when `callback` is true.
  void Kill(bool callback);
  // Changes the running blend's duration, keeping its progress ratio; Shorter/Longer only apply when
  // `duration` is at most/at least the time left.
  void UpdateDuration(float newDuration, UpdateDurationTypes type);

  float Duration() const { return duration; }
  BlendStyle Style() const { return style; }
  const hr::AnimationCurve& Curve() const { return curve; }
  float Progression() const { return progression; }
  bool IsKilled() const { return isKilled; }

  float duration = 0.5f;
  BlendStyle style = BlendStyle::EaseInOut;
  hr::AnimationCurve curve;

 private:
  friend class CameraManager;

 public:
  // Used by the end-of-blend routine.
  void SetProgression(float p) { progression = p; }
  void Finish();

 private:
  hr::Ref<ManagedCamera> managedCameraOut;
  hr::Ref<ManagedCamera> managedCameraIn;
  std::function<void()> callback;
  hr::Coroutine routine;
  float progression = 0;
  bool isKilled = false;
};

}  // namespace CorvaneTools::CameraManager
