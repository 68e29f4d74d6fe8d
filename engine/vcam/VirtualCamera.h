// Virtual cameras: components that each compute a camera pose; the brain on the rendering camera
// shows the one with the highest priority. Kinds: a plain camera (follow with offset and damping,
// look-at with offset and damping), an orbiting free-look, and managers over child cameras:
// clear-shot (best child by priority), mixing (weighted mix), state-driven (child per animator
// state) and blend-list (timed sequence). Depends on core, anim (state-driven) and tween (easing).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Transform.h"
#include "engine/vcam/CameraBlend.h"

namespace hr {

class VirtualCameraBase : public Behaviour {
 public:
  // Higher wins; among equals, the one enabled last.
  int priority = 10;
  LensSettings lens;

  Transform* Follow() const { return follow_.Get(); }
  void SetFollow(Transform* t) { follow_ = t; }
  Transform* LookAt() const { return lookAt_.Get(); }
  void SetLookAt(Transform* t) { lookAt_ = t; }

  // The pose computed by the last update.
  virtual CameraState State() const = 0;
  // Moves the pose on by dt seconds (damping), called once per frame by the camera system, or by
  // the manager camera it belongs to.
  virtual void UpdateCameraState(float dt) = 0;
  // The manager camera (on a parent object) this one belongs to, or null for a top-level camera.
  VirtualCameraBase* ParentCamera() const;
  // The next update takes the target pose at once, without damping.
  void Snap() { valid_ = false; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual bool IsManager() const { return false; }
  Ref<Transform> follow_;
  Ref<Transform> lookAt_;
  bool valid_ = false;
};

class VirtualCamera : public VirtualCameraBase {
 public:
  // WorldSpace: followOffset in world axes. LockToTarget: in the follow target's axes, and without a
  // look-at target the camera takes the follow target's rotation.
  enum class BindingMode { WorldSpace, LockToTarget };
  BindingMode bindingMode = BindingMode::WorldSpace;
  Vector3 followOffset{0, 0, -10};
  // Seconds to close 99% of a gap, per axis; 0 is rigid.
  Vector3 followDamping{0};
  Vector3 lookAtOffset{0};
  float lookAtDamping = 0;

  CameraState State() const override { return state_; }
  void UpdateCameraState(float dt) override;

 private:
  CameraState state_;
};

// Orbits the follow target: xAxisValue turns around world up (degrees), yAxisValue (0..1) slides
// from the bottom orbit through the middle to the top one; looks at the look-at target (or follow).
class FreeLookCamera : public VirtualCameraBase {
 public:
  struct Orbit {
    float height = 0;
    float radius = 0;
  };
  float xAxisValue = 0;
  float yAxisValue = 0.5f;
  std::array<Orbit, 3> orbits{{{4.5f, 1.75f}, {2.5f, 3.0f}, {0.4f, 1.3f}}};  // top, middle, bottom

  CameraState State() const override { return state_; }
  void UpdateCameraState(float dt) override;

 private:
  CameraState state_;
};

// A camera made of the virtual cameras on its direct child objects.
class VirtualCameraManager : public VirtualCameraBase {
 public:
  // Blend between children when the live child changes.
  BlendDefinition defaultBlend{BlendStyle::EaseInOut, 0.5f};

  // Enabled virtual cameras on the direct children, in child order.
  std::vector<VirtualCameraBase*> ChildCameras() const;
  VirtualCameraBase* LiveChild() const { return blender_.Active(); }
  CameraBlend* ActiveBlend() { return blender_.ActiveBlend(); }

  CameraState State() const override { return blender_.HasOutput() ? blender_.Output() : CameraState{}; }
  void UpdateCameraState(float dt) override;

 protected:
  bool IsManager() const override { return true; }
  virtual VirtualCameraBase* ChooseChild(const std::vector<VirtualCameraBase*>& children, float dt) = 0;
  virtual BlendDefinition BlendInto(VirtualCameraBase* /*child*/) const { return defaultBlend; }
  CameraBlender blender_;
};

// Shows its best child shot: the highest priority (the first one among equals).
class ClearShotCamera : public VirtualCameraManager {
 public:
 protected:
  VirtualCameraBase* ChooseChild(const std::vector<VirtualCameraBase*>& children, float dt) override;
};

// A weighted mix of its children: weights[i] belongs to the i-th child camera.
class MixingCamera : public VirtualCameraManager {
 public:
  std::vector<float> weights;

  CameraState State() const override { return state_; }
  void UpdateCameraState(float dt) override;

 protected:
  VirtualCameraBase* ChooseChild(const std::vector<VirtualCameraBase*>& children, float dt) override;

 private:
  CameraState state_;
};

// Picks the child listed for the animator's current state (the first child otherwise).
class StateDrivenCamera : public VirtualCameraManager {
 public:
  struct Instruction {
    std::string state;
    Ref<VirtualCameraBase> camera;
  };
  Ref<Animator> animatedTarget;
  std::vector<Instruction> instructions;

 protected:
  VirtualCameraBase* ChooseChild(const std::vector<VirtualCameraBase*>& children, float dt) override;
};

// Plays its instructions in order: each camera holds for `hold` seconds, blended into with `blend`;
// the last one stays unless `loop`.
class BlendListCamera : public VirtualCameraManager {
 public:
  struct Instruction {
    Ref<VirtualCameraBase> camera;
    float hold = 2;
    BlendDefinition blend{BlendStyle::EaseInOut, 0.5f};
  };
  std::vector<Instruction> instructions;
  bool loop = false;

  void OnEnable() override;
  float Elapsed() const { return elapsed_; }

 protected:
  VirtualCameraBase* ChooseChild(const std::vector<VirtualCameraBase*>& children, float dt) override;
  BlendDefinition BlendInto(VirtualCameraBase* child) const override;

 private:
  float elapsed_ = 0;
  int current_ = -1;
};

}  // namespace hr
