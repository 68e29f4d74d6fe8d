// The few calls the camera manager makes on the engine's virtual-camera system: priorities, the
// brain's default blend and its running blend. Kept in one place so the manager depends on nothing else.
#pragma once

#include "engine/math/AnimationCurve.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/VirtualCamera.h"

namespace CorvaneTools::CameraManager {

using BlendStyle = hr::BlendStyle;
using VirtualCameraBase = hr::VirtualCameraBase;
using VirtualCamera = hr::VirtualCamera;
using FreeLook = hr::FreeLookCamera;
using ClearShot = hr::ClearShotCamera;
using MixingCamera = hr::MixingCamera;
using StateDrivenCamera = hr::StateDrivenCamera;
using BlendListCamera = hr::BlendListCamera;
using VirtualCameraBrain = hr::CameraBrain;

namespace Vcam {
inline void SetPriority(VirtualCameraBase& camera, int priority) { camera.priority = priority; }
inline int Priority(const VirtualCameraBase& camera) { return camera.priority; }
void SetDefaultBlend(VirtualCameraBrain& brain, BlendStyle style, float duration, const hr::AnimationCurve& curve);
// The running blend of the brain: false when there is none or it is complete.
bool RunningBlend(VirtualCameraBrain& brain, float& duration, float& timeInBlend);
void SetRunningBlend(VirtualCameraBrain& brain, float duration, float timeInBlend);
}  // namespace Vcam

}  // namespace CorvaneTools::CameraManager
