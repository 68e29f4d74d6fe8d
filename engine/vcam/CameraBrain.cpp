// The brain's per-frame pick and blend, and the system that steps cameras and brains after
// LateUpdate on real time.
#include "engine/vcam/CameraBrain.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"

namespace hr {

// ---------------------------------------------------------------------------------------------
// Brain

void CameraBrain::UpdateBrain(float dt) {
  VirtualCameraSystem* system = VirtualCameraSystem::Current();
  VirtualCameraBase* desired = system ? system->HighestPriority() : nullptr;
  // False means nothing has been shown yet, so the transform and the Camera keep what they had.
  // With no camera to pick but an earlier pose, this goes on and writes that pose again.
  if (!blender_.Update(desired, defaultBlend, dt)) return;
  const CameraState& s = blender_.Output();
  GetTransform().SetPositionAndRotation(s.position, s.rotation);
  // The Camera is optional: without one the pose is still applied and just the lens is dropped.
  if (Camera* cam = GetComponent<Camera>()) {
    cam->fieldOfView = s.lens.fieldOfView;
    cam->nearClipPlane = s.lens.nearClipPlane;
    cam->farClipPlane = s.lens.farClipPlane;
    cam->orthographicSize = s.lens.orthographicSize;
  }
}

void CameraBrain::OnEnable() {
  if (auto* s = VirtualCameraSystem::Current()) s->Register(*this);
}

void CameraBrain::OnDisable() {
  if (auto* s = VirtualCameraSystem::Current()) s->Unregister(*this);
}

// ---------------------------------------------------------------------------------------------
// System

VirtualCameraSystem* VirtualCameraSystem::Current() {
  Engine* e = Engine::TryCurrent();
  if (!e) {
    Log::Error("VirtualCameraSystem: no engine is running");
    return nullptr;
  }
  return &e->GetOrAddSubsystem<VirtualCameraSystem>();
}

void VirtualCameraSystem::OnAfterLateUpdate() {
  Engine* e = Engine::TryCurrent();
  if (!e) return;
  // Unscaled, so damping and blends keep moving while the game's time scale is 0.
  const float dt = e->GetTimeState().unscaledDeltaTime;
  std::erase_if(cameras_, [](const Ref<VirtualCameraBase>& c) { return !c; });
  std::erase_if(brains_, [](const Ref<CameraBrain>& b) { return !b; });
  // Copies: an update may enable or disable cameras.
  updatingCameras_.assign(cameras_.begin(), cameras_.end());
  // Each reference is checked again at its turn, because an earlier update in this pass may have
  // disabled or destroyed the camera. Cameras with a parent are left to their manager; stepping
  // them here too would apply their damping twice in a frame.
  for (const Ref<VirtualCameraBase>& ref : updatingCameras_) {
    VirtualCameraBase* c = ref.Get();
    if (c && c->IsActiveAndEnabled() && !c->ParentCamera())
      SafeCall("virtual camera update", [&] { c->UpdateCameraState(dt); });
  }
  // Copied only after the camera pass, so a brain enabled by a camera update still runs this
  // frame, and brains blend poses that are already up to date.
  updatingBrains_.assign(brains_.begin(), brains_.end());
  for (const Ref<CameraBrain>& ref : updatingBrains_)
    if (CameraBrain* b = ref.Get(); b && b->IsActiveAndEnabled()) SafeCall("camera brain", [&] { b->UpdateBrain(dt); });
  updatingCameras_.clear();
  updatingBrains_.clear();
}

void VirtualCameraSystem::Register(VirtualCameraBase& camera) {
  // Removing first keeps a camera listed once and moves it to the end when it registers again;
  // HighestPriority relies on that order for ties.
  Unregister(camera);
  cameras_.emplace_back(&camera);
}

void VirtualCameraSystem::Unregister(const VirtualCameraBase& camera) {
  std::erase_if(cameras_, [&](const Ref<VirtualCameraBase>& c) { return !c || c.Get() == &camera; });
}

void VirtualCameraSystem::Register(CameraBrain& brain) {
  Unregister(brain);
  brains_.emplace_back(&brain);
}

void VirtualCameraSystem::Unregister(const CameraBrain& brain) {
  std::erase_if(brains_, [&](const Ref<CameraBrain>& b) { return !b || b.Get() == &brain; });
}

VirtualCameraBase* VirtualCameraSystem::HighestPriority() const {
  VirtualCameraBase* best = nullptr;
  for (const Ref<VirtualCameraBase>& ref : cameras_) {
    VirtualCameraBase* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled() || c->ParentCamera()) continue;
    // With >= a later entry wins a tie: priorities 10, 12, 12 pick the third camera, where > would
    // pick the second.
    if (!best || c->priority >= best->priority) best = c;
  }
  return best;
}

std::vector<VirtualCameraBase*> VirtualCameraSystem::Cameras() const {
  std::vector<VirtualCameraBase*> out;
  // Unlike HighestPriority, this includes cameras that belong to a manager.
  for (const Ref<VirtualCameraBase>& ref : cameras_)
    if (VirtualCameraBase* c = ref.Get(); c && c->IsActiveAndEnabled()) out.push_back(c);
  return out;
}

}  // namespace hr

HR_REFLECT(hr::CameraBrain) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(defaultBlend);
}
