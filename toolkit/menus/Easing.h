// The easings the screen wipe can use, evaluated on normalised time (0 at the start, 1 at the end).
#pragma once

#include <cstdint>

namespace CorvaneTools::Menus {

enum class Ease : int32_t { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InOutSine, OutBack };

// The eased progress for t in [0, 1] (t is clamped); exactly 0 at 0 and 1 at 1.
float EaseValue(Ease ease, float t);

}  // namespace CorvaneTools::Menus
