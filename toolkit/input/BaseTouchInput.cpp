/*
 * Ties five gesture subscriptions on the shared manager to the component's enabled state.
 */
#include "toolkit/input/BaseTouchInput.h"

#include "toolkit/input/TouchInputHandler.h"

namespace CorvaneTools::TouchInput {

// The member pointers name virtual functions, so a gesture reaches the subclass's handler. A
// subclass that overrides OnEnable must call this one, or it receives nothing.
void BaseTouchInput::OnEnable() {
  TouchManager& m = TouchInputHandler::TOUCH_MANAGER();
  m.OnTouchDown.Add(this, &BaseTouchInput::OnDown);
  m.OnTouchUp.Add(this, &BaseTouchInput::OnUp);
  m.OnTap.Add(this, &BaseTouchInput::OnTap);
  m.OnTouchHeld.Add(this, &BaseTouchInput::OnHeld);
  m.onSwipe.Add(this, &BaseTouchInput::OnSwipe);
}

void BaseTouchInput::OnDisable() {
  // Nothing to unsubscribe from when the shared manager is gone (a run being torn down).
  TouchManager* shared = TouchInputHandler::TouchManagerIfMade();
  if (!shared) return;
  TouchManager& m = *shared;
  // Each Add in OnEnable needs its Remove here, or gestures would keep reaching a disabled object.
  m.OnTouchDown.Remove(this, &BaseTouchInput::OnDown);
  m.OnTouchUp.Remove(this, &BaseTouchInput::OnUp);
  m.OnTap.Remove(this, &BaseTouchInput::OnTap);
  m.OnTouchHeld.Remove(this, &BaseTouchInput::OnHeld);
  m.onSwipe.Remove(this, &BaseTouchInput::OnSwipe);
}

}  // namespace CorvaneTools::TouchInput
