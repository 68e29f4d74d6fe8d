/*
 * Measures the spread and turn between touches 0 and 1 by comparing their current positions with
 * the ones rebuilt from each touch's deltaPosition. No history is kept between calls; the results
 * sit in static fields that callers read right after CalculatePinch.
 */
#include "toolkit/input/PinchDetector.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace CorvaneTools::TouchInput {

float PinchDetector::LineAngle(hr::Vector2 a, hr::Vector2 b) {
  const hr::Vector2 d = b - a;
  const float len = glm::length(d);
  float angle = 0;
  // Coinciding points have no direction and keep angle 0; the clamp stops a rounded ratio just
  // past 1 from making acos return NaN.
  if (len >= 1e-15f) angle = std::acos(std::clamp(d.x / len, -1.0f, 1.0f)) * hr::Mathf::Rad2Deg;
  if (d.y < 0) angle = 360.0f - angle;
  return angle;
}

void PinchDetector::CalculatePinch() {
  // Cleared first so that the early returns leave zeros, not the last gesture.
  turnAngleDelta = turnAngle = pinchDistanceDelta = pinchDistance = 0;
  if (hr::Input::TouchCount() != 2) return;
  const hr::Touch t0 = hr::Input::GetTouch(0);
  const hr::Touch t1 = hr::Input::GetTouch(1);
  if (t0.phase != hr::TouchPhase::Moved && t1.phase != hr::TouchPhase::Moved) return;

  const hr::Vector2 p0 = t0.position, p1 = t1.position;
  const hr::Vector2 q0 = p0 - t0.deltaPosition, q1 = p1 - t1.deltaPosition;

  pinchDistance = glm::length(p0 - p1);
  pinchDistanceDelta = pinchDistance - glm::length(q0 - q1);
  if (std::abs(pinchDistanceDelta) <= minPinchDistance) pinchDistanceDelta = pinchDistance = 0;

  turnAngle = LineAngle(p0, p1);
  turnAngleDelta = hr::Mathf::DeltaAngle(LineAngle(q0, q1), turnAngle);
  // The limit is tested in degrees, before scaling: a 10 degree turn passes 0.1 and is reported as
  // about 15.7.
  if (std::abs(turnAngleDelta) > minTurnAngle) {
    turnAngleDelta *= pinchTurnRatio;
  } else {
    turnAngleDelta = turnAngle = 0;
  }
}

}  // namespace CorvaneTools::TouchInput
