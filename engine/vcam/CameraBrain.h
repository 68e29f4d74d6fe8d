// The brain: a component on the rendering camera's object that shows the highest-priority virtual
// camera, blending to a new one with its default blend on real (unscaled) time, and writes the pose
// into its transform and the lens into its Camera. The camera system steps every virtual camera and
// brain once per frame after LateUpdate (Engine phase OnAfterLateUpdate).
#pragma once

#include <vector>

#include "engine/core/Engine.h"
#include "engine/vcam/VirtualCamera.h"

namespace hr {

class CameraBrain : public Behaviour {
 public:
  BlendDefinition defaultBlend{BlendStyle::EaseInOut, 2.0f};

  VirtualCameraBase* ActiveVirtualCamera() const { return blender_.Active(); }
  bool IsBlending() const { return blender_.ActiveBlend() != nullptr; }
  // The running blend (its duration can be changed); null when none runs or it has completed.
  CameraBlend* ActiveBlend() { return blender_.ActiveBlend(); }
  // The pose shown last.
  const CameraState& CurrentState() const { return blender_.Output(); }

  // One step: pick, blend, write the pose. The camera system calls it each frame.
  void UpdateBrain(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  CameraBlender blender_;
};

class VirtualCameraSystem final : public Subsystem {
 public:
  // The current engine's system, made on first use; null when no engine runs.
  static VirtualCameraSystem* Current();

  FrameOrder Order() const override { return FrameOrder::CameraBrain; }
  // After LateUpdate: every top-level virtual camera, then every brain, on unscaled time.
  void OnAfterLateUpdate() override;

  void Register(VirtualCameraBase& camera);
  void Unregister(const VirtualCameraBase& camera);
  void Register(CameraBrain& brain);
  void Unregister(const CameraBrain& brain);

  // The enabled top-level camera with the highest priority (the last enabled among equals).
  VirtualCameraBase* HighestPriority() const;
  // Enabled virtual cameras in the order they were enabled.
  std::vector<VirtualCameraBase*> Cameras() const;

 private:
  std::vector<Ref<VirtualCameraBase>> cameras_;
  std::vector<Ref<CameraBrain>> brains_;
  // The frame's copies, kept so a steady frame reuses their storage.
  std::vector<Ref<VirtualCameraBase>> updatingCameras_;
  std::vector<Ref<CameraBrain>> updatingBrains_;
};

}  // namespace hr
