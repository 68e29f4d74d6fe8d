/*
 * Maps normalised time to eased progress with one closed formula per curve, after clamping the
 * time.
 */
#include "toolkit/menus/Easing.h"

#include <algorithm>
#include <cmath>

namespace CorvaneTools::Menus {

float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case Ease::InOutSine:
      return 0.5f - 0.5f * std::cos(t * 3.14159265358979f);
    // Rises past 1 before it settles: at t 0.5, u is -0.5 and the result is about 1.088.
    case Ease::OutBack: {
      constexpr float c = 1.70158f;
      const float u = t - 1;
      return 1 + (c + 1) * u * u * u + c * u * u;
    }
  }
  // A value outside the enum ends up here and eases linearly.
  return t;
}

}  // namespace CorvaneTools::Menus
