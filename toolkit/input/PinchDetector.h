// Two-finger pinch and turn from the engine's touches 0 and 1, recomputed each time it is asked.
#pragma once

#include "engine/math/Math.h"

namespace CorvaneTools::TouchInput {

class PinchDetector {
 public:
  static constexpr float pinchTurnRatio = 1.5707963705062866f;  // pi / 2 as a float
  static constexpr float minTurnAngle = 0.1f;
  static constexpr float pinchRatio = 1.0f;
  static constexpr float minPinchDistance = 0.1f;
  static constexpr float panRatio = 1.0f;
  static constexpr float minPanDistance = 0.1f;
  static constexpr float minSwipeDistance = 0.1f;

  static inline float turnAngleDelta = 0;
  static inline float turnAngle = 0;
  static inline float pinchDistanceDelta = 0;
  static inline float pinchDistance = 0;

  // Sets the four results from this frame's touches (all 0 unless exactly two touches, one moved).
  static void CalculatePinch();

  // Degrees counter-clockwise from +x of the line a -> b, in [0, 360).
  static float LineAngle(hr::Vector2 a, hr::Vector2 b);
};

}  // namespace CorvaneTools::TouchInput
