// The few calls the camera manager makes on the virtual-camera system: priorities, the brain's
// default blend and its running blend. Kept in one place so the manager depends on nothing else.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/AnimationCurve.h"

namespace CorvaneTools::CameraManager {

enum class BlendStyle;

// Stand-ins until the engine's virtual cameras are wired in.
class VirtualCameraBase : public hr::Behaviour {
 public:
  int priority = 10;
};
class VirtualCamera : public VirtualCameraBase {};
class FreeLook : public VirtualCameraBase {};
class ClearShot : public VirtualCameraBase {};
class MixingCamera : public VirtualCameraBase {};
class StateDrivenCamera : public VirtualCameraBase {};
class BlendListCamera : public VirtualCameraBase {};
class VirtualCameraBrain : public hr::Behaviour {};

namespace Vcam {
void SetPriority(VirtualCameraBase& camera, int priority);
int Priority(const VirtualCameraBase& camera);
void SetDefaultBlend(VirtualCameraBrain& brain, BlendStyle style, float duration, const hr::AnimationCurve& curve);
// The running blend of the brain's topmost entry: false when there is none or it is complete.
bool RunningBlend(const VirtualCameraBrain& brain, float& duration, float& timeInBlend);
void SetRunningBlend(VirtualCameraBrain& brain, float duration, float timeInBlend);
}  // namespace Vcam

}  // namespace CorvaneTools::CameraManager
