// What UI widgets other than buttons receive from the event system: a finger (or the mouse)
// going down on them, moving while held and lifting, and being selected and deselected (a text
// field takes the keyboard while selected). A component takes part by deriving from these.
#pragma once

#include "engine/math/Math.h"

namespace hr {

struct PointerEventData {
  int pointerId = 0;
  Vector2 position{0};       // screen pixels, origin bottom-left
  Vector2 pressPosition{0};  // where it went down
  Vector2 delta{0};          // since the last event of this pointer
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  // A handler that scrolls: a drag that starts on a button under it moves it instead, and the
  // button's click is dropped once the finger has moved past the drag threshold.
  virtual bool TakesDrags() const { return false; }
};

class SelectHandler {
 public:
  virtual ~SelectHandler() = default;
  virtual void OnSelect() {}
  virtual void OnDeselect() {}
};

}  // namespace hr
