// Blend curves, the running blend and the blender shared by the brain and the manager cameras;
// content names for blend styles, lenses and blend definitions.
#include "engine/vcam/CameraBlend.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/Reflect.h"
#include "engine/vcam/VirtualCamera.h"

namespace hr {

namespace {
[[maybe_unused]] const bool kBlendStyleNames =
    reflect::RegisterEnum<BlendStyle>("BlendStyle", {{"Cut", BlendStyle::Cut},
                                                     {"EaseInOut", BlendStyle::EaseInOut},
                                                     {"EaseIn", BlendStyle::EaseIn},
                                                     {"EaseOut", BlendStyle::EaseOut},
                                                     {"HardIn", BlendStyle::HardIn},
                                                     {"HardOut", BlendStyle::HardOut},
                                                     {"Linear", BlendStyle::Linear},
                                                     {"Custom", BlendStyle::Custom}});
}  // namespace

LensSettings LensSettings::Lerp(const LensSettings& a, const LensSettings& b, float t) {
  return {Mathf::LerpUnclamped(a.fieldOfView, b.fieldOfView, t),
          Mathf::LerpUnclamped(a.nearClipPlane, b.nearClipPlane, t),
          Mathf::LerpUnclamped(a.farClipPlane, b.farClipPlane, t),
          Mathf::LerpUnclamped(a.orthographicSize, b.orthographicSize, t)};
}

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
  return {a.position + (b.position - a.position) * t, glm::normalize(glm::slerp(a.rotation, b.rotation, t)),
          LensSettings::Lerp(a.lens, b.lens, t)};
}

float BlendDefinition::Evaluate(float t) const {
  t = std::clamp(std::isfinite(t) ? t : 1.0f, 0.0f, 1.0f);
  switch (style) {
    case BlendStyle::Cut:
      return 1;
    case BlendStyle::EaseInOut:
      return t * t * (3.0f - 2.0f * t);
    case BlendStyle::EaseIn:  // slow start, arriving at full speed
      return t * t * (2.0f - t);
    case BlendStyle::EaseOut:  // full speed start, settling in
      return t * (1.0f + t - t * t);
    case BlendStyle::HardIn:
      return t * t;
    case BlendStyle::HardOut:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case BlendStyle::Linear:
      return t;
    case BlendStyle::Custom:
      if (curve) return curve(t);
      return customCurve.Empty() ? t : customCurve.Evaluate(t);
  }
  return t;
}

CameraBlend::CameraBlend(VirtualCameraBase* from, const CameraState& fromState, VirtualCameraBase& to,
                         BlendDefinition def)
    : from_(from), fromState_(fromState), to_(&to), def_(std::move(def)) {
  duration_ = std::isfinite(def_.time) ? std::max(0.0f, def_.time) : 0.0f;
}

VirtualCameraBase* CameraBlend::From() const {
  VirtualCameraBase* f = from_.Get();
  return f && f->IsActiveAndEnabled() ? f : nullptr;
}

void CameraBlend::SetDuration(float seconds) { duration_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f; }

void CameraBlend::SetTimeInBlend(float seconds) { time_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : time_; }

float CameraBlend::BlendWeight() const { return duration_ > 0 ? def_.Evaluate(time_ / duration_) : 1.0f; }

CameraState CameraBlend::State(const CameraState& toState) {
  // A live outgoing camera keeps moving; once it is gone the blend leaves from its last pose.
  if (VirtualCameraBase* f = From()) fromState_ = f->State();
  return CameraState::Lerp(fromState_, toState, BlendWeight());
}

bool CameraBlender::Update(VirtualCameraBase* desired, const BlendDefinition& blend, float dt) {
  VirtualCameraBase* current = active_.Get();
  if (desired != current) {
    if (desired && hasOutput_ && !blend.IsCut()) {
      // From the live outgoing camera, or from the pose on screen when that one is gone or a blend
      // was already running.
      VirtualCameraBase* liveFrom = !blend_ && current && current->IsActiveAndEnabled() ? current : nullptr;
      blend_.emplace(liveFrom, output_, *desired, blend);
      blendFresh_ = true;
    } else {
      blend_.reset();
    }
    active_ = desired;
  }
  if (!desired) return hasOutput_;
  if (blend_) {
    // The frame a blend starts shows its first pose; time runs from the next one.
    if (!blendFresh_) blend_->Advance(dt);
    blendFresh_ = false;
  }
  output_ = blend_ ? blend_->State(desired->State()) : desired->State();
  hasOutput_ = true;
  if (blend_ && blend_->IsComplete()) blend_.reset();
  return true;
}

void CameraBlender::Reset() {
  active_.Reset();
  blend_.reset();
  hasOutput_ = false;
}

}  // namespace hr

HR_REFLECT(hr::LensSettings) {
  HR_FIELD(fieldOfView);
  HR_FIELD(nearClipPlane);
  HR_FIELD(farClipPlane);
  HR_FIELD(orthographicSize);
}

HR_REFLECT(hr::BlendDefinition) {
  HR_FIELD(style);
  HR_FIELD(time);
  HR_FIELD(customCurve);
}
