/*
 * Moves the view from one managed camera to another and lays the camera shakes over the result.
 * The Transition and TransitionBySpeed overloads funnel into the Transition that takes a
 * TransitionPtr, where the previous blend is killed, currentManagedCamera changes and
 * Transition::Play takes over. Shakes take a separate path: ShakePlay puts them in a static list,
 * and ShakeStep, an engine subsystem added in Awake, has ShakeUpdate turn that list into a view
 * matrix.
 */
#include "toolkit/camera/CameraManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "toolkit/camera/ManagedCamera.h"

namespace CorvaneTools::CameraManager {

namespace {
using MC = ::CorvaneTools::CameraManager::ManagedCamera;
using TransitionT = ::CorvaneTools::CameraManager::Transition;

// Runs the shake step once per frame after the virtual-camera brain has placed the camera.
class ShakeStep final : public hr::Subsystem {
 public:
  hr::FrameOrder Order() const override { return hr::FrameOrder::CameraShake; }
  void OnAfterLateUpdate() override {
    if (!CameraManager::HasInstance()) return;
    CameraManager* m = CameraManager::Instance();
    // While the manager is disabled the shakes stay in the list but keep ageing, since their
    // progress is read from game time.
    if (m && m->IsActiveAndEnabled()) m->ShakeUpdate();
  }
};
}  // namespace

void CameraManager::Awake() {
  Singleton<CameraManager>::Awake();
  // A manager that is not the instance stops here, without camera, brain or shake step.
  if (!HasInstance() || Instance() != this) return;
  camera = GetComponent<hr::Camera>();
  virtualCameraBrain = GetComponent<::CorvaneTools::CameraManager::VirtualCameraBrain>();
  hr::Engine::Current().GetOrAddSubsystem<ShakeStep>();
}

MC* CameraManager::GetManagedCamera(std::string_view name) const {
  for (size_t i = managedCameras.size(); i-- > 0;) {
    MC* c = managedCameras[i].Get();
    if (c && c->GetGameObject().Name() == name) return c;
  }
  hr::Log::Error(fmt::format("Unable to find camera {}!", name));
  return nullptr;
}

MC* CameraManager::GetManagedCamera(int index) const {
  if (index >= 0 && index < static_cast<int>(managedCameras.size()))
    return managedCameras[static_cast<size_t>(index)].Get();
  hr::Log::Error(fmt::format("Unable to find camera at index {}!", index));
  return nullptr;
}

void CameraManager::AddManagedCamera(MC* c) {
  if (!c) return;
  managedCameras.emplace_back(c);
}

void CameraManager::RemoveManagedCamera(MC* c) {
  std::erase_if(managedCameras, [c](const hr::Ref<MC>& r) { return r.Get() == c || !r; });
}

void CameraManager::Transition(MC* target, const TransitionPtr& transition, Callback callback) {
  // Asking for the current camera again returns before the callback is stored, so that callback is
  // not called.
  if (target == currentManagedCamera.Get()) return;
  // This has to come before currentTransition is replaced, or the old coroutine would run on and
  // call its callback in the middle of the new blend.
  if (currentTransition) currentTransition->Kill(false);
  if (transition) {
    currentTransition = std::make_shared<TransitionT>(*transition);
  } else {
    hr::Log::Error(fmt::format("{}: Transition to {} without a transition; using a default blend", DebugPath(),
                               target ? target->GetGameObject().Name() : std::string("no camera")));
    currentTransition = std::make_shared<TransitionT>();
  }
  // The copy starts fresh whatever state the template was in.
  currentTransition->progression = 0;
  // Kill ignores a transition that is marked killed or has progression 1, so values copied from a
  // used template would make this blend impossible to stop.
  currentTransition->isKilled = false;
  currentTransition->routine = {};
  MC* out = currentManagedCamera.Get();
  // Changed before Play, so that OnActivate, OnDeactivate and a callback made straight from Play
  // already see the new camera as current.
  currentManagedCamera = target;
  TransitionT::Play(currentTransition, out, target, std::move(callback));
}

void CameraManager::Transition(MC* c, float duration, Callback cb) {
  Transition(c, TransitionT::Create(duration, BlendStyle::EaseInOut), std::move(cb));
}
void CameraManager::Transition(MC* c, float duration, BlendStyle style, Callback cb) {
  Transition(c, TransitionT::Create(duration, style), std::move(cb));
}
void CameraManager::Transition(MC* c, float duration, const hr::AnimationCurve& curve, Callback cb) {
  Transition(c, TransitionT::Create(duration, curve), std::move(cb));
}

void CameraManager::TransitionBySpeed(MC* c, float speed, Callback cb) {
  TransitionBySpeed(c, speed, std::numeric_limits<float>::infinity(), BlendStyle::EaseInOut, std::move(cb));
}
void CameraManager::TransitionBySpeed(MC* c, float speed, float maxDuration, Callback cb) {
  TransitionBySpeed(c, speed, maxDuration, BlendStyle::EaseInOut, std::move(cb));
}
void CameraManager::TransitionBySpeed(MC* c, float speed, BlendStyle style, Callback cb) {
  TransitionBySpeed(c, speed, std::numeric_limits<float>::infinity(), style, std::move(cb));
}
void CameraManager::TransitionBySpeed(MC* c, float speed, float maxDuration, BlendStyle style, Callback cb) {
  Transition(c, DurationFromSpeed(c, speed, maxDuration), style, std::move(cb));
}
void CameraManager::TransitionBySpeed(MC* c, float speed, const hr::AnimationCurve& curve, Callback cb) {
  TransitionBySpeed(c, speed, std::numeric_limits<float>::infinity(), curve, std::move(cb));
}
void CameraManager::TransitionBySpeed(MC* c, float speed, float maxDuration, const hr::AnimationCurve& curve,
                                      Callback cb) {
  Transition(c, DurationFromSpeed(c, speed, maxDuration), curve, std::move(cb));
}

// Ten units at speed 4 take 2.5 s; a maxDuration of 2 cuts that to 2 s, and an infinite one leaves
// it alone. The distance is measured from where this object is at the call, which during a blend
// may be somewhere between two cameras.
float CameraManager::DurationFromSpeed(const MC* c, float speed, float maxDuration) const {
  const VirtualCameraBase* vcam = c ? c->VirtualCameraBase() : nullptr;
  if (!vcam) {
    hr::Log::Error(fmt::format("{}: DurationFromSpeed without a virtual camera; the blend is a cut", DebugPath()));
    return 0;
  }
  // A speed that is not positive would make the blend last forever (or have no length at all).
  if (!(speed > 0) || !std::isfinite(speed)) {
    // With speed 0, a maxDuration of 3 gives 3 s, while an infinite one gives 0, a cut.
    const float d = std::isfinite(maxDuration) ? std::max(0.0f, maxDuration) : 0.0f;
    hr::Log::Error(fmt::format("{}: DurationFromSpeed speed {} is not positive; using {} s", DebugPath(), speed, d));
    return d;
  }
  const float distance = glm::length(vcam->GetTransform().Position() - GetTransform().Position());
  return std::min(distance / speed, maxDuration);
}

void CameraManager::UpdateCurrentTransitionDuration(float duration, TransitionT::UpdateDurationTypes type) {
  if (!currentTransition) return;
  currentTransition->UpdateDuration(duration, type);
}

CameraManager::ShakePtr CameraManager::ShakePlay(const Shake& shake) {
  auto copy = std::make_shared<Shake>(shake);
  // Initialize rewrites smooth and duration for a looping shake, so it works on the copy and
  // leaves the caller's shake fit to be played again.
  copy->Initialize();
  shakes.push_back(copy);
  return copy;
}
CameraManager::ShakePtr CameraManager::ShakePlay(Shake::SmoothTypes smooth, Shake::NoiseTypes noise,
                                                 hr::Vector3 moveExtent, hr::Vector3 rotateExtent, float speed) {
  return ShakePlay(*Shake::Create(smooth, noise, moveExtent, rotateExtent, speed));
}
CameraManager::ShakePtr CameraManager::ShakePlay(Shake::SmoothTypes smooth, Shake::NoiseTypes noise,
                                                 hr::Vector3 moveExtent, hr::Vector3 rotateExtent, float speed,
                                                 float duration) {
  return ShakePlay(*Shake::Create(smooth, noise, moveExtent, rotateExtent, speed, duration));
}

void CameraManager::ShakeStopAll(bool immediate) {
  // Stop just changes the timing; even with immediate the entry stays in the list until
  // ShakeUpdate finds it done and resets the view.
  for (const ShakePtr& s : shakes) s->Stop(immediate);
}

void CameraManager::ShakeUpdate() {
  if (shakes.empty()) return;
  hr::Camera* cam = camera.Get();
  hr::Matrix4x4 m(1.0f);
  // Going backwards, an erase at i moves just the entries already handled.
  for (size_t i = shakes.size(); i-- > 0;) {
    const ShakePtr s = shakes[i];
    m = m * s->ComputeMatrix();
    if (s->IsDone()) {
      shakes.erase(shakes.begin() + static_cast<std::ptrdiff_t>(i));
      // Without this the last shaken matrix would stay on the camera once the list is empty; while
      // other shakes still run, the matrix set below replaces it.
      if (cam) cam->ResetWorldToCameraMatrix();
    }
  }
  // The view looks along negative z while the object faces positive z: a point 5 units ahead ends
  // at z -5. Standing left of the flip, the shakes act in view axes.
  m = m * glm::scale(hr::Matrix4x4(1.0f), hr::Vector3(1, 1, -1));
  if (shakes.empty() || !cam) return;
  // The camera's own view ignores the object's scale, so the inverse is of position and rotation only.
  const hr::Transform& t = GetTransform();
  const hr::Matrix4x4 world = glm::translate(hr::Matrix4x4(1.0f), t.Position()) * glm::toMat4(t.Rotation());
  cam->SetWorldToCameraMatrix(m * glm::inverse(world));
}

}  // namespace CorvaneTools::CameraManager

// Its camera and brain are found when it wakes; its default transition is set from code.
HR_REFLECT(CorvaneTools::CameraManager::CameraManager) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(defaultTransition);
}

namespace {
// The list is static and outlives a manager, so it needs its own hook to be emptied on a process
// reset.
[[maybe_unused]] const bool kProcessReset =
    hr::OnProcessReset("CameraManager shakes", [] { CorvaneTools::CameraManager::CameraManager::ClearShakes(); });
}  // namespace
