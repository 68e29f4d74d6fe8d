/*
 * Puts one virtual camera under the manager's control and forwards requests for a change of view
 * to it. Awake joins the manager's list; the Transition shortcuts go to the manager, which through
 * Transition::Play comes back to activate the camera coming in and deactivate the one going out.
 * Without a manager the shortcuts do nothing and their callbacks are dropped.
 */
#include "toolkit/camera/ManagedCamera.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "toolkit/camera/CameraManager.h"

namespace CorvaneTools::CameraManager {

namespace {
// The smaller of 2.5 and infinity is 2.5, so the time worked out from the speed stands.
constexpr float kNoMax = std::numeric_limits<float>::infinity();
CameraManager* Manager() { return CameraManager::Instance(); }
}  // namespace

void ManagedCamera::Awake() {
  Reset();
  if (CameraManager* m = Manager()) m->AddManagedCamera(this);
  if (stayActivate) {
    Activate(true);
  } else {
    Deactivate();
  }
  // This has to precede the transition below, which raises the priority to 1; a stayActivate
  // camera is on but waits at -1 until chosen.
  if (auto* v = VirtualCameraBase()) Vcam::SetPriority(*v, -1);
  if (setCurrentAtAwake) Transition();
}

void ManagedCamera::OnDestroy() {
  if (CameraManager::HasInstance()) CameraManager::Instance()->RemoveManagedCamera(this);
}

void ManagedCamera::Reset() {
  if (!virtualCameraBase) virtualCameraBase = GetComponent<::CorvaneTools::CameraManager::VirtualCameraBase>();
}

void ManagedCamera::Activate(bool awake) {
  if (!activate || awake) {
    // The hook runs before the object is switched on, so a subclass may still find it off.
    OnActivate();
    GetGameObject().SetActive(true);
  }
  activate = true;
}

void ManagedCamera::Deactivate() {
  if (activate) {
    OnDeactivate();
    if (!stayActivate) GetGameObject().SetActive(false);
  }
  // Goes false even when stayActivate leaves the object on, so the next selection runs OnActivate
  // again.
  activate = false;
}

void ManagedCamera::Transition(Callback cb) {
  CameraManager* m = Manager();
  if (!m) return;
  // When both defaults are null, the manager logs it and blends with a newly made Transition.
  m->Transition(this, defaultTransition ? defaultTransition : m->DefaultTransition(), std::move(cb));
}
void ManagedCamera::Transition(const TransitionPtr& t, Callback cb) {
  if (CameraManager* m = Manager()) m->Transition(this, t, std::move(cb));
}
void ManagedCamera::Transition(float d, Callback cb) {
  if (CameraManager* m = Manager()) m->Transition(this, d, std::move(cb));
}
void ManagedCamera::Transition(float d, BlendStyle s, Callback cb) {
  if (CameraManager* m = Manager()) m->Transition(this, d, s, std::move(cb));
}
void ManagedCamera::Transition(float d, const hr::AnimationCurve& c, Callback cb) {
  if (CameraManager* m = Manager()) m->Transition(this, d, c, std::move(cb));
}
void ManagedCamera::TransitionBySpeed(float sp, Callback cb) {
  if (CameraManager* m = Manager()) m->TransitionBySpeed(this, sp, kNoMax, std::move(cb));
}
void ManagedCamera::TransitionBySpeed(float sp, float max, Callback cb) {
  if (CameraManager* m = Manager()) m->TransitionBySpeed(this, sp, max, std::move(cb));
}
void ManagedCamera::TransitionBySpeed(float sp, BlendStyle s, Callback cb) {
  if (CameraManager* m = Manager()) m->TransitionBySpeed(this, sp, kNoMax, s, std::move(cb));
}
void ManagedCamera::TransitionBySpeed(float sp, float max, BlendStyle s, Callback cb) {
  if (CameraManager* m = Manager()) m->TransitionBySpeed(this, sp, max, s, std::move(cb));
}
void ManagedCamera::TransitionBySpeed(float sp, const hr::AnimationCurve& c, Callback cb) {
  if (CameraManager* m = Manager()) m->TransitionBySpeed(this, sp, kNoMax, c, std::move(cb));
}
void ManagedCamera::TransitionBySpeed(float sp, float max, const hr::AnimationCurve& c, Callback cb) {
  if (CameraManager* m = Manager()) m->TransitionBySpeed(this, sp, max, c, std::move(cb));
}

}  // namespace CorvaneTools::CameraManager

// The default transition is a shared record (Transition.cpp); null: the manager's default.
HR_REFLECT(CorvaneTools::CameraManager::ManagedCamera) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(stayActivate);
  HR_FIELD(setCurrentAtAwake);
  // Content may name a camera on another object; left out, Reset looks on this one.
  HR_FIELD(virtualCameraBase);
  HR_FIELD(defaultTransition);
}
// The kinds add no fields here: Reset finds typed_ by casting virtualCameraBase, and leaves it
// null for a camera of a different kind.
HR_REFLECT(CorvaneTools::CameraManager::ManagedVirtualCamera) { HR_BASE(CorvaneTools::CameraManager::ManagedCamera); }
HR_REFLECT(CorvaneTools::CameraManager::ManagedFreeLook) { HR_BASE(CorvaneTools::CameraManager::ManagedCamera); }
HR_REFLECT(CorvaneTools::CameraManager::ManagedClearShot) { HR_BASE(CorvaneTools::CameraManager::ManagedCamera); }
HR_REFLECT(CorvaneTools::CameraManager::ManagedMixingCamera) { HR_BASE(CorvaneTools::CameraManager::ManagedCamera); }
HR_REFLECT(CorvaneTools::CameraManager::ManagedStateDrivenCamera) {
  HR_BASE(CorvaneTools::CameraManager::ManagedCamera);
}
HR_REFLECT(CorvaneTools::CameraManager::ManagedBlendListCamera) { HR_BASE(CorvaneTools::CameraManager::ManagedCamera); }
