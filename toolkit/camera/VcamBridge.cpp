/*
 * Hands blend settings to the engine's camera brain and reads or rewrites the blend it is playing,
 * keeping no state of its own.
 */
#include "toolkit/camera/VcamBridge.h"

namespace CorvaneTools::CameraManager::Vcam {

void SetDefaultBlend(VirtualCameraBrain& brain, BlendStyle style, float duration, const hr::AnimationCurve& curve) {
  brain.defaultBlend =
      style == BlendStyle::Custom ? hr::BlendDefinition(duration, curve) : hr::BlendDefinition(style, duration);
}

// Both output values are written only when the result is true, so a caller must check it before
// using them.
bool RunningBlend(VirtualCameraBrain& brain, float& duration, float& timeInBlend) {
  const hr::CameraBlend* blend = brain.ActiveBlend();
  if (!blend || blend->IsComplete()) return false;
  duration = blend->Duration();
  timeInBlend = blend->TimeInBlend();
  return true;
}

void SetRunningBlend(VirtualCameraBrain& brain, float duration, float timeInBlend) {
  hr::CameraBlend* blend = brain.ActiveBlend();
  if (!blend) return;
  blend->SetDuration(duration);
  blend->SetTimeInBlend(timeInBlend);
}

}  // namespace CorvaneTools::CameraManager::Vcam
