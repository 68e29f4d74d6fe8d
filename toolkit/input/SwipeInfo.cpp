/*
 * Records one swipe from press to release and classifies its direction. Start sets the origin,
 * then End stores the last point and derives angle, length and sector from the pair, while Cancel
 * abandons the swipe. Only Start clears the cancelled flag, so an End that follows a Cancel leaves
 * it set for the caller to test.
 */
#include "toolkit/input/SwipeInfo.h"

#include <algorithm>
#include <cmath>

namespace CorvaneTools::TouchInput {

float SwipeAngle(hr::Vector2 start, hr::Vector2 end) {
  // Computed in double so the diagonals land on exactly 45, 135, 225 and 315 and fall in the
  // sector the boundaries promise.
  const double dx = static_cast<double>(end.x) - start.x;
  const double dy = static_cast<double>(end.y) - start.y;
  const double len = std::sqrt(dx * dx + dy * dy);
  double a = 0;
  if (len >= 1e-15) a = std::acos(std::clamp(dy / len, -1.0, 1.0)) * (180.0 / 3.14159265358979323846);
  // acos covers only 0 to 180, so leftward swipes are mirrored: from (0, 0) to (-1, 0) gives 90,
  // then 270.
  if (end.x < start.x) a = 360.0 - a;
  float out = static_cast<float>(a);
  // An angle just under 360 can round up to 360 as a float, so it is folded back to 0.
  return out >= 360.0f ? 0.0f : out;
}

SwipeInfo::Direction SwipeInfo::DirectionFromAngle(float a) {
  if (a >= 315 || a < 45) return Direction::UP;
  if (a < 135) return Direction::RIGHT;
  if (a < 225) return Direction::DOWN;
  return Direction::LEFT;
}

void SwipeInfo::Start(int32_t fingerId, hr::Vector2 pos) {
  id = fingerId;
  start = pos;
  started = true;
  ended = false;
  cancelled = false;
}

void SwipeInfo::End(hr::Vector2 pos) {
  started = false;
  ended = true;
  // The end point must be stored first, because Angle() and Length() read start and end.
  end = pos;
  angle = Angle();
  length = Length();
  direction = DirectionFromAngle(angle);
}

void SwipeInfo::Cancel() {
  started = false;
  ended = false;
  cancelled = true;
  start = end = hr::Vector2(0);
  angle = 0;
}

float SwipeInfo::Length() const { return glm::length(end - start); }

const char* ToString(SwipeInfo::Direction d) {
  switch (d) {
    case SwipeInfo::Direction::UP:
      return "UP";
    case SwipeInfo::Direction::RIGHT:
      return "RIGHT";
    case SwipeInfo::Direction::DOWN:
      return "DOWN";
    case SwipeInfo::Direction::LEFT:
      return "LEFT";
  }
  return "UP";
}

}  // namespace CorvaneTools::TouchInput
