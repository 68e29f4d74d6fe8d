// A scene component that wraps one virtual camera and registers it with the camera manager, which
// switches between managed cameras by priority with timed blends.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "toolkit/camera/Transition.h"
#include "toolkit/camera/VcamBridge.h"

namespace CorvaneTools::CameraManager {

using TransitionPtr = std::shared_ptr<Transition>;
using VirtualCameraBaseRef = hr::Ref<VirtualCameraBase>;

class ManagedCamera : public hr::Behaviour {
 public:
  using Callback = std::function<void()>;

  // Its own default transition, or none.
  const TransitionPtr& DefaultTransition() const { return defaultTransition; }
  // The wrapped virtual camera (none when unset): callers set its follow and look-at targets on it.
  ::CorvaneTools::CameraManager::VirtualCameraBase* VirtualCameraBase() const { return virtualCameraBase.Get(); }

  // Switches the object on (always when `awake`, else only when not yet active).
  void Activate(bool awake);
  // Switches the object off unless stayActivate.
  void Deactivate();
  bool IsActivated() const { return activate; }

  // Shortcuts to the manager's transitions with this camera as the target.
  void Transition(Callback callback = {});
  void Transition(const TransitionPtr& transition, Callback callback = {});
  void Transition(float duration, Callback callback = {});
  void Transition(float duration, BlendStyle style, Callback callback = {});
  void Transition(float duration, const hr::AnimationCurve& curve, Callback callback = {});
  void TransitionBySpeed(float speed, Callback callback = {});
  void TransitionBySpeed(float speed, float maxDuration, Callback callback = {});
  void TransitionBySpeed(float speed, BlendStyle style, Callback callback = {});
  void TransitionBySpeed(float speed, float maxDuration, BlendStyle style, Callback callback = {});
  void TransitionBySpeed(float speed, const hr::AnimationCurve& curve, Callback callback = {});
  void TransitionBySpeed(float speed, float maxDuration, const hr::AnimationCurve& curve, Callback callback = {});

  void Awake() override;
  void OnDestroy() override;
  // Fills the wrapped camera from the same object when it was not set.
  virtual void Reset();

  TransitionPtr defaultTransition;
  bool stayActivate = false;
  bool setCurrentAtAwake = false;
  VirtualCameraBaseRef virtualCameraBase;

 protected:
  virtual void OnActivate() {}
  virtual void OnDeactivate() {}

 private:
  bool activate = false;
};

// One subclass per kind of virtual camera, each with a typed accessor to the same camera.
template <class Kind>
class ManagedCameraOf : public ManagedCamera {
 public:
  Kind* Typed() const { return typed_.Get(); }
  void Reset() override {
    if (!virtualCameraBase) virtualCameraBase = GetComponent<::CorvaneTools::CameraManager::VirtualCameraBase>();
    typed_ = dynamic_cast<Kind*>(virtualCameraBase.Get());
  }

 private:
  hr::Ref<Kind> typed_;
};

class ManagedVirtualCamera : public ManagedCameraOf<VirtualCamera> {
 public:
  ::CorvaneTools::CameraManager::VirtualCamera* VirtualCamera() const { return Typed(); }
};
class ManagedFreeLook : public ManagedCameraOf<FreeLook> {
 public:
  ::CorvaneTools::CameraManager::FreeLook* FreeLook() const { return Typed(); }
};
class ManagedClearShot : public ManagedCameraOf<ClearShot> {
 public:
  ::CorvaneTools::CameraManager::ClearShot* ClearShot() const { return Typed(); }
};
class ManagedMixingCamera : public ManagedCameraOf<MixingCamera> {
 public:
  ::CorvaneTools::CameraManager::MixingCamera* MixingCamera() const { return Typed(); }
};
class ManagedStateDrivenCamera : public ManagedCameraOf<StateDrivenCamera> {
 public:
  ::CorvaneTools::CameraManager::StateDrivenCamera* StateDrivenCamera() const { return Typed(); }
};
class ManagedBlendListCamera : public ManagedCameraOf<BlendListCamera> {
 public:
  ::CorvaneTools::CameraManager::BlendListCamera* BlendListCamera() const { return Typed(); }
};

}  // namespace CorvaneTools::CameraManager
