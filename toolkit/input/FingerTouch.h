// The record of one finger, handed to every per-finger gesture callback.
#pragma once

#include <cstdint>

#include "engine/math/Math.h"

namespace CorvaneTools::TouchInput {

struct FingerTouch {
  int32_t id = 0;           // the engine's finger identifier, also the slot index
  hr::Vector2 current{0};   // position this frame
  hr::Vector2 previous{0};  // position the previous frame
  hr::Vector2 start{0};     // where the finger went down
  float holdDuration = 0;   // seconds held (scaled time)
  bool isOverUI = false;    // the UI event system reports this finger over a UI element

  hr::Vector2 Delta() const { return current - previous; }
  hr::Vector2 Diff() const { return current - start; }
};

}  // namespace CorvaneTools::TouchInput
