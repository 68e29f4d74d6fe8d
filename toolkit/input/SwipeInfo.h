// A swipe: where it started and ended, its angle (degrees clockwise from straight up), length and
// direction sector, and whether it is running, ended or cancelled.
#pragma once

#include <cstdint>

#include "engine/math/Math.h"

namespace CorvaneTools::TouchInput {

// Degrees clockwise from straight up, in [0, 360): 0 up, 90 right, 180 down, 270 left.
float SwipeAngle(hr::Vector2 start, hr::Vector2 end);

class SwipeInfo {
 public:
  enum class Direction { UP = 0, RIGHT = 1, DOWN = 2, LEFT = 3 };

  // The sector of an angle: [315, 360) and [0, 45) up, [45, 135) right, [135, 225) down, else left.
  static Direction DirectionFromAngle(float angle);

  void Start(int32_t fingerId, hr::Vector2 pos);
  void End(hr::Vector2 pos);
  void Cancel();
  float Angle() const { return SwipeAngle(start, end); }
  float Length() const;

  int32_t id = 0;
  hr::Vector2 start{0};
  hr::Vector2 end{0};
  float angle = 0;
  float length = 0;
  Direction direction = Direction::UP;
  bool started = false;
  bool ended = false;
  bool cancelled = false;
};

const char* ToString(SwipeInfo::Direction d);

}  // namespace CorvaneTools::TouchInput
