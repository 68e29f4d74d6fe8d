/*
 * Keeps the native display size, the fixed-DPI factor and the target frame rate in process-wide
 * variables. Bad input is treated differently by each setter: the size and frame rate fall back to
 * their unset state, while the factor keeps its last value.
 */
#include "engine/platform/DisplaySettings.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Screen.h"

namespace hr {

namespace {
// Zero means unset, and the getters then follow Screen::Width and Screen::Height.
int g_nativeWidth = 0, g_nativeHeight = 0;
float g_fixedDpiFactor = 1;
int g_targetFrameRate = -1;
}  // namespace

int Screen::NativeWidth() { return g_nativeWidth > 0 ? g_nativeWidth : Screen::Width(); }
int Screen::NativeHeight() { return g_nativeHeight > 0 ? g_nativeHeight : Screen::Height(); }
void Screen::SetNativeResolution(int width, int height) {
  // Both sides are set or neither: 1920 by 0 clears the two together.
  const bool valid = width > 0 && height > 0;
  g_nativeWidth = valid ? width : 0;
  g_nativeHeight = valid ? height : 0;
}

float QualitySettings::ResolutionScalingFixedDPIFactor() { return g_fixedDpiFactor; }
void QualitySettings::SetResolutionScalingFixedDPIFactor(float factor) {
  // Written as a negation so that NaN is refused too.
  if (!(factor > 0)) {
    Log::Warningf("QualitySettings: the fixed-DPI scaling factor {} is refused; it stays {}", factor, g_fixedDpiFactor);
    return;
  }
  g_fixedDpiFactor = factor;
}

int Application::TargetFrameRate() { return g_targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) {
  g_targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

namespace {
[[maybe_unused]] const bool kProcessReset = OnProcessReset("Display settings", [] {
  g_nativeWidth = g_nativeHeight = 0;
  g_fixedDpiFactor = 1;
  g_targetFrameRate = -1;
});
}  // namespace

}  // namespace hr
