#include "toolkit/camera/VcamBridge.h"

#include "toolkit/camera/Transition.h"

namespace CorvaneTools::CameraManager::Vcam {

void SetPriority(VirtualCameraBase& camera, int priority) { camera.priority = priority; }
int Priority(const VirtualCameraBase& camera) { return camera.priority; }
void SetDefaultBlend(VirtualCameraBrain&, BlendStyle, float, const hr::AnimationCurve&) {}
bool RunningBlend(const VirtualCameraBrain&, float&, float&) { return false; }
void SetRunningBlend(VirtualCameraBrain&, float, float) {}

}  // namespace CorvaneTools::CameraManager::Vcam
