// Camera poses (position, rotation, lens) and the blends between them: styles, the running blend
// and the blender that switches between virtual cameras. Used by the brain and the manager cameras.
#pragma once

#include <optional>

#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Math.h"
#include "engine/tween/Ease.h"

namespace hr {

class VirtualCameraBase;

struct LensSettings {
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float orthographicSize = 5;
  static LensSettings Lerp(const LensSettings& a, const LensSettings& b, float t);
};

struct CameraState {
  Vector3 position{0};
  Quaternion rotation{1, 0, 0, 0};
  LensSettings lens;
  static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

// In the order content files number them.
enum class BlendStyle {
  Cut = 0,
  EaseInOut = 1,
  EaseIn = 2,
  EaseOut = 3,
  HardIn = 4,
  HardOut = 5,
  Linear = 6,
  Custom = 7
};

struct BlendDefinition {
  BlendStyle style = BlendStyle::EaseInOut;
  float time = 2;  // seconds
  // For Custom: normalised time to weight. `curve` (set in code) wins over `customCurve` (content).
  EaseFunction curve;
  AnimationCurve customCurve;

  BlendDefinition() = default;
  BlendDefinition(BlendStyle s, float t, EaseFunction c = {}) : style(s), time(t), curve(std::move(c)) {}
  template <EvaluableCurve C>
  BlendDefinition(float t, const C& c) : style(BlendStyle::Custom), time(t) {
    if constexpr (std::is_same_v<C, AnimationCurve>)
      customCurve = c;
    else
      curve = [c](float x) { return static_cast<float>(c.Evaluate(x)); };
  }

  // The weight of the incoming camera at normalised time t (0..1).
  float Evaluate(float t) const;
  // A cut, or nothing to blend over.
  bool IsCut() const { return style == BlendStyle::Cut || !(time > 0); }
};

// A blend in progress from one pose (a live camera, or a frozen pose) to a camera.
class CameraBlend {
 public:
  CameraBlend(VirtualCameraBase* from, const CameraState& fromState, VirtualCameraBase& to, BlendDefinition def);

  // The outgoing camera while it is still live; null when blending from a frozen pose.
  VirtualCameraBase* From() const;
  VirtualCameraBase* To() const { return to_.Get(); }
  const BlendDefinition& Definition() const { return def_; }
  float Duration() const { return duration_; }
  // Changes the length; the time already spent is kept as it is.
  void SetDuration(float seconds);
  float TimeInBlend() const { return time_; }
  void SetTimeInBlend(float seconds);
  bool IsComplete() const { return time_ >= duration_; }
  // The incoming camera's share, through the blend's curve.
  float BlendWeight() const;

  // Advances and returns the blended pose.
  void Advance(float dt) { SetTimeInBlend(time_ + dt); }
  CameraState State(const CameraState& toState);

 private:
  Ref<VirtualCameraBase> from_;
  CameraState fromState_;
  Ref<VirtualCameraBase> to_;
  BlendDefinition def_;
  float duration_ = 0;
  float time_ = 0;
};

// Follows the camera it is told to show, blending to each new one.
class CameraBlender {
 public:
  // Shows `desired` (null keeps the last pose); a change of camera starts a blend with `blend`.
  // Returns false while there is nothing to show yet.
  bool Update(VirtualCameraBase* desired, const BlendDefinition& blend, float dt);
  VirtualCameraBase* Active() const { return active_.Get(); }
  // The running blend; null when there is none or it has completed.
  CameraBlend* ActiveBlend() { return blend_ ? &*blend_ : nullptr; }
  const CameraBlend* ActiveBlend() const { return blend_ ? &*blend_ : nullptr; }
  const CameraState& Output() const { return output_; }
  bool HasOutput() const { return hasOutput_; }
  void Reset();

 private:
  Ref<VirtualCameraBase> active_;
  std::optional<CameraBlend> blend_;
  bool blendFresh_ = false;
  CameraState output_;
  bool hasOutput_ = false;
};

}  // namespace hr
