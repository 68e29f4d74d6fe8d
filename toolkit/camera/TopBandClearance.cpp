/*
 * Each late update turns the screen size and safe area into a share of the height and writes it to
 * the vertical lens shift of the camera on the same object.
 */
#include "toolkit/camera/TopBandClearance.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace CorvaneTools::CameraManager {

float TopBandClearance::ShiftFor(hr::Vector2 screen, float topInset) const {
  // Negated so that a NaN size fails too; a zero height would break the division below.
  if (!(screen.x > 0 && screen.y > 0) || !std::isfinite(bandHeight) || !std::isfinite(clearLine)) return 0;
  const float band = std::max(bandHeight, 0.0f);
  const float inset = std::isfinite(topInset) && topInset > 0 ? topInset : 0.0f;
  // At scale 1 and height 1920, inset 200 plus band 380 gives 0.302, so a clear line of 0.25
  // leaves 0.052.
  const float here = (inset + band * hr::ScreenScale(screen, referenceResolution, matchWidthOrHeight)) / screen.y;
  // Never more than half the height: past that there is no picture left to keep clear.
  return std::clamp(here - clearLine, 0.0f, 0.5f);
}

void TopBandClearance::LateUpdate() {
  hr::Camera* camera = GetComponent<hr::Camera>();
  if (!camera) return;
  const hr::Rect safe = hr::Screen::SafeArea();
  const auto h = static_cast<float>(hr::Screen::Height());
  const float topInset = h - (safe.y + safe.height);
  // Written every frame, even when 0, so a y shift set elsewhere does not last; x is kept.
  camera->lensShift.y = ShiftFor({static_cast<float>(hr::Screen::Width()), h}, topInset);
}

}  // namespace CorvaneTools::CameraManager

HR_REFLECT(CorvaneTools::CameraManager::TopBandClearance) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(referenceResolution);
  HR_FIELD(matchWidthOrHeight);
  HR_FIELD(bandHeight);
  HR_FIELD(clearLine);
}
