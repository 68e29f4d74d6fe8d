// The pose of each kind of virtual camera: follow and aim with damping, orbit, and the manager
// kinds choosing or mixing their child cameras; their content fields.
#include "engine/vcam/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/vcam/CameraBrain.h"

namespace hr {

namespace {

// The share of a gap closed in dt when `time` seconds close 99% of it.
float DampFraction(float time, float dt) {
  // Tested before dt, so an undamped camera reaches its target even in a frame where no time
  // passes. The negated test also sends NaN here.
  if (!(time > 0)) return 1.0f;
  if (!(dt > 0)) return 0.0f;
  // Exponential decay makes the result independent of frame rate: with time 1, a step of 0.5
  // closes 90% of the gap, and two such steps leave 0.1 * 0.1 = 1%, the same as one step of 1.
  return 1.0f - std::exp(-4.605170186f / time * dt);  // ln(100)
}

Quaternion LookFrom(Vector3 from, Vector3 to, Quaternion fallback) {
  const Vector3 dir = to - from;
  // Two points that coincide give no direction to look along, so the caller's rotation is kept.
  return glm::length(dir) > 1e-6f ? Quat::LookRotation(dir) : fallback;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Base

VirtualCameraBase* VirtualCameraBase::ParentCamera() const {
  // Looks one level up only, matching ChildCameras, which collects from direct children. It does
  // not ask whether the manager is enabled.
  const Transform* parent = GetTransform().Parent();
  if (!parent) return nullptr;
  for (auto* c : parent->GetGameObject().GetComponents<VirtualCameraBase>())
    if (c->IsManager()) return c;
  return nullptr;
}

void VirtualCameraBase::OnEnable() {
  // Makes the first update after enabling jump to the target instead of gliding from a pose left
  // over from earlier.
  valid_ = false;
  if (auto* s = VirtualCameraSystem::Current()) s->Register(*this);
}

void VirtualCameraBase::OnDisable() {
  if (auto* s = VirtualCameraSystem::Current()) s->Unregister(*this);
}

// ---------------------------------------------------------------------------------------------
// Plain

void VirtualCamera::UpdateCameraState(float dt) {
  Transform& self = GetTransform();
  Transform* follow = Follow();
  Transform* lookAt = LookAt();

  // Without a follow target the camera stays where its transform has been placed.
  Vector3 pos = self.Position();
  if (follow) {
    const Vector3 offset = bindingMode == BindingMode::WorldSpace ? followOffset : follow->Rotation() * followOffset;
    const Vector3 desired = follow->Position() + offset;
    if (!valid_) {
      pos = desired;
    } else {
      // The gap is measured from the last computed pose, not from the transform, and damped along
      // world axes in both binding modes. A gap of 10 on x with damping 1 and dt 0.5 moves the
      // camera by 9.
      const Vector3 gap = desired - state_.position;
      pos = state_.position + Vector3(gap.x * DampFraction(followDamping.x, dt),
                                      gap.y * DampFraction(followDamping.y, dt),
                                      gap.z * DampFraction(followDamping.z, dt));
    }
  }

  Quaternion rot = self.Rotation();
  if (lookAt) {
    // Aims from the position just damped, where the camera really stands this frame; aiming from
    // the desired position would put the target off centre while the camera lags.
    const Quaternion want = LookFrom(pos, lookAt->Position() + lookAtOffset, valid_ ? state_.rotation : rot);
    rot = valid_ ? glm::normalize(glm::slerp(state_.rotation, want, DampFraction(lookAtDamping, dt))) : want;
  } else if (follow && bindingMode == BindingMode::LockToTarget) {
    // Taken over at once; lookAtDamping plays no part without a look-at target.
    rot = follow->Rotation();
  }

  state_ = {pos, rot, lens};
  valid_ = true;
  // The camera's own transform shows where it stands, so others can measure from it.
  self.SetPositionAndRotation(pos, rot);
}

// ---------------------------------------------------------------------------------------------
// Free look

void FreeLookCamera::UpdateCameraState(float) {
  Transform& self = GetTransform();
  Transform* follow = Follow();
  Vector3 pos = self.Position();
  if (follow) {
    const float y = Mathf::Clamp01(yAxisValue);
    const Orbit& top = orbits[0];
    const Orbit& mid = orbits[1];
    const Orbit& bottom = orbits[2];
    // Each half of the range is stretched to 0..1 over one pair of orbits. With the default
    // orbits, y = 0.25 gives k = 0.5 between bottom and middle: height 1.45, radius 2.15. At y =
    // 0.5 both halves give the middle orbit, so there is no jump.
    const float k = y < 0.5f ? y * 2.0f : (y - 0.5f) * 2.0f;
    const Orbit& a = y < 0.5f ? bottom : mid;
    const Orbit& b = y < 0.5f ? mid : top;
    const float h = Mathf::LerpUnclamped(a.height, b.height, k);
    const float r = Mathf::LerpUnclamped(a.radius, b.radius, k);
    // At angle 0 the camera sits at -r on world z; the follow target's own rotation does not turn
    // the orbit.
    pos = follow->Position() + Quat::AngleAxis(xAxisValue, Vec3::up) * Vector3(0, h, -r);
  }
  Quaternion rot = self.Rotation();
  if (Transform* target = LookAt() ? LookAt() : follow) rot = LookFrom(pos, target->Position(), rot);
  state_ = {pos, rot, lens};
  valid_ = true;
  self.SetPositionAndRotation(pos, rot);
}

// ---------------------------------------------------------------------------------------------
// Managers

std::vector<VirtualCameraBase*> VirtualCameraManager::ChildCameras() const {
  std::vector<VirtualCameraBase*> out;
  // MixingCamera's weights are indexed by position in this list, where a disabled camera takes no
  // slot.
  for (Transform* child : GetTransform().Children())
    for (auto* c : child->GetGameObject().GetComponents<VirtualCameraBase>())
      if (c->IsActiveAndEnabled()) out.push_back(c);
  return out;
}

void VirtualCameraManager::UpdateCameraState(float dt) {
  const std::vector<VirtualCameraBase*> children = ChildCameras();
  // Children move first so that the blend below reads this frame's poses. A child that is itself a
  // manager steps its own children in the same call.
  for (VirtualCameraBase* c : children) c->UpdateCameraState(dt);
  // Must come before BlendInto: BlendListCamera sets current_ while choosing and picks its blend
  // from it.
  VirtualCameraBase* pick = ChooseChild(children, dt);
  blender_.Update(pick, BlendInto(pick), dt);
  valid_ = true;
}

VirtualCameraBase* ClearShotCamera::ChooseChild(const std::vector<VirtualCameraBase*>& children, float) {
  // The strict comparison keeps the earlier child among equals, the reverse of HighestPriority.
  VirtualCameraBase* best = nullptr;
  for (VirtualCameraBase* c : children)
    if (!best || c->priority > best->priority) best = c;
  return best;
}

void MixingCamera::UpdateCameraState(float dt) {
  const std::vector<VirtualCameraBase*> children = ChildCameras();
  for (VirtualCameraBase* c : children) c->UpdateCameraState(dt);
  float total = 0;
  Vector3 pos{0};
  Vector4 rot{0};
  LensSettings lensSum{0, 0, 0, 0};
  const CameraState* first = nullptr;
  std::vector<CameraState> states;
  // `first` points into this vector, so it must not reallocate while the loop fills it.
  states.reserve(children.size());
  for (size_t i = 0; i < children.size(); ++i) {
    states.push_back(children[i]->State());
    // No weights at all means an equal mix; otherwise missing and negative ones count as 0.
    // Weights {1, 3} over three children give shares of 0.25, 0.75 and 0.
    const float w = weights.empty() ? 1.0f : (i < weights.size() ? std::max(0.0f, weights[i]) : 0.0f);
    if (!(w > 0)) continue;
    const CameraState& s = states.back();
    if (!first) first = &s;
    // Keep every quaternion on the first one's side so opposite signs do not cancel out.
    Quaternion q = s.rotation;
    if (glm::dot(q, first->rotation) < 0) q = -q;
    total += w;
    pos += s.position * w;
    rot += Vector4(q.x, q.y, q.z, q.w) * w;
    lensSum.fieldOfView += s.lens.fieldOfView * w;
    lensSum.nearClipPlane += s.lens.nearClipPlane * w;
    lensSum.farClipPlane += s.lens.farClipPlane * w;
    lensSum.orthographicSize += s.lens.orthographicSize * w;
  }
  if (total > 0) {
    // The constructor takes w first, while the sum holds it last. Normalising makes a division by
    // the total needless.
    const Quaternion q = glm::normalize(Quaternion(rot.w, rot.x, rot.y, rot.z));
    state_ = {pos / total,
              q,
              {lensSum.fieldOfView / total, lensSum.nearClipPlane / total, lensSum.farClipPlane / total,
               lensSum.orthographicSize / total}};
  } else {
    // With no child carrying weight, the mix falls back to the manager's own transform and lens.
    state_ = {GetTransform().Position(), GetTransform().Rotation(), lens};
  }
  // Only keeps LiveChild up to date; the pose comes from state_. A cut means no blend ever runs
  // here.
  blender_.Update(ChooseChild(children, dt), BlendDefinition{BlendStyle::Cut, 0}, dt);
  valid_ = true;
}

VirtualCameraBase* MixingCamera::ChooseChild(const std::vector<VirtualCameraBase*>& children, float) {
  // The child with the largest weight counts as the live one.
  VirtualCameraBase* best = nullptr;
  float bestWeight = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    const float w = weights.empty() ? 1.0f : (i < weights.size() ? weights[i] : 0.0f);
    // The first child is taken whatever its weight, so a live child exists even when all weights
    // are 0. Equal weights keep the earlier one.
    if (!best || w > bestWeight) {
      best = children[i];
      bestWeight = w;
    }
  }
  return best;
}

VirtualCameraBase* StateDrivenCamera::ChooseChild(const std::vector<VirtualCameraBase*>& children, float) {
  if (children.empty()) return nullptr;
  if (Animator* a = animatedTarget.Get()) {
    const std::string& state = a->CurrentStateName();
    for (const Instruction& in : instructions) {
      VirtualCameraBase* cam = in.camera.Get();
      // The first matching entry wins, but only if its camera is an enabled child; otherwise the
      // search goes on.
      if (in.state == state && cam && std::find(children.begin(), children.end(), cam) != children.end()) return cam;
    }
  }
  return children.front();
}

void BlendListCamera::OnEnable() {
  VirtualCameraManager::OnEnable();
  elapsed_ = 0;
  current_ = -1;
  // Forgets the last output, so the first instruction's camera appears as a cut after enabling.
  blender_.Reset();
}

VirtualCameraBase* BlendListCamera::ChooseChild(const std::vector<VirtualCameraBase*>& children, float dt) {
  // An index of -1 makes BlendInto use defaultBlend.
  if (instructions.empty()) {
    current_ = -1;
    return children.empty() ? nullptr : children.front();
  }
  float total = 0;
  for (const Instruction& in : instructions) total += std::max(0.0f, in.hold);
  // The check on total avoids fmod by zero, which yields NaN. With holds 2 and 3 looping, an
  // elapsed time of 7 wraps to 2, which is not below the first end, so the second instruction
  // plays.
  const float t = loop && total > 0 ? std::fmod(elapsed_, total) : elapsed_;
  // Stays in force when t lies past every end, which is how the last camera remains.
  int index = static_cast<int>(instructions.size()) - 1;
  float start = 0;
  for (size_t i = 0; i < instructions.size(); ++i) {
    const float end = start + std::max(0.0f, instructions[i].hold);
    if (t < end) {
      index = static_cast<int>(i);
      break;
    }
    start = end;
  }
  current_ = index;
  // Added after the choice, so the first update after enabling sees time 0.
  elapsed_ += std::isfinite(dt) ? std::max(0.0f, dt) : 0.0f;
  VirtualCameraBase* cam = instructions[static_cast<size_t>(index)].camera.Get();
  if (cam && cam->IsActiveAndEnabled()) return cam;
  return children.empty() ? nullptr : children.front();
}

BlendDefinition BlendListCamera::BlendInto(VirtualCameraBase*) const {
  return current_ >= 0 ? instructions[static_cast<size_t>(current_)].blend : defaultBlend;
}

}  // namespace hr

// How content files see the cameras.
namespace {
[[maybe_unused]] const bool kBindingNames = hr::reflect::RegisterEnum<hr::VirtualCamera::BindingMode>(
    "VirtualCamera.BindingMode", {{"WorldSpace", hr::VirtualCamera::BindingMode::WorldSpace},
                                  {"LockToTarget", hr::VirtualCamera::BindingMode::LockToTarget}});
}  // namespace

HR_REFLECT(hr::VirtualCameraBase) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(priority);
  HR_FIELD(lens);
  // follow_ and lookAt_ are protected, so content reaches them through the accessors.
  t.Property(
      "follow", [](const hr::VirtualCameraBase& v) { return hr::Ref<hr::Transform>(v.Follow()); },
      [](hr::VirtualCameraBase& v, const hr::Ref<hr::Transform>& r) { v.SetFollow(r.Get()); });
  t.Property(
      "lookAt", [](const hr::VirtualCameraBase& v) { return hr::Ref<hr::Transform>(v.LookAt()); },
      [](hr::VirtualCameraBase& v, const hr::Ref<hr::Transform>& r) { v.SetLookAt(r.Get()); });
}

HR_REFLECT(hr::VirtualCamera) {
  HR_BASE(hr::VirtualCameraBase);
  HR_FIELD(bindingMode);
  HR_FIELD(followOffset);
  HR_FIELD(followDamping);
  HR_FIELD(lookAtOffset);
  HR_FIELD(lookAtDamping);
}

HR_REFLECT(hr::FreeLookCamera::Orbit) {
  HR_FIELD(height);
  HR_FIELD(radius);
}

HR_REFLECT(hr::FreeLookCamera) {
  HR_BASE(hr::VirtualCameraBase);
  HR_FIELD(xAxisValue);
  HR_FIELD(yAxisValue);
  // Listed top, middle, bottom, the order UpdateCameraState indexes.
  HR_FIELD(orbits);
}

HR_REFLECT(hr::VirtualCameraManager) {
  HR_BASE(hr::VirtualCameraBase);
  // Inherited by every manager kind, though MixingCamera cuts regardless and BlendListCamera uses
  // it only when it has no instructions.
  HR_FIELD(defaultBlend);
}

HR_REFLECT(hr::ClearShotCamera) { HR_BASE(hr::VirtualCameraManager); }

HR_REFLECT(hr::MixingCamera) {
  HR_BASE(hr::VirtualCameraManager);
  HR_FIELD(weights);
}

HR_REFLECT(hr::StateDrivenCamera::Instruction) {
  HR_FIELD(state);
  HR_FIELD(camera);
}

HR_REFLECT(hr::StateDrivenCamera) {
  HR_BASE(hr::VirtualCameraManager);
  HR_FIELD(animatedTarget);
  HR_FIELD(instructions);
}

HR_REFLECT(hr::BlendListCamera::Instruction) {
  HR_FIELD(camera);
  HR_FIELD(hold);
  HR_FIELD(blend);
}

HR_REFLECT(hr::BlendListCamera) {
  HR_BASE(hr::VirtualCameraManager);
  HR_FIELD(instructions);
  HR_FIELD(loop);
}
