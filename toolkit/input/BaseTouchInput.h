// Base of gesture consumers: while enabled it receives down, up, tap, held and swipe from the shared
// touch manager.
#pragma once

#include "engine/core/Behaviour.h"
#include "toolkit/input/FingerTouch.h"
#include "toolkit/input/SwipeInfo.h"

namespace CorvaneTools::TouchInput {

class BaseTouchInput : public hr::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

  virtual void OnDown(const FingerTouch& finger) = 0;
  virtual void OnHeld(const FingerTouch& finger) = 0;
  virtual void OnUp(const FingerTouch& finger) = 0;
  virtual void OnTap(const FingerTouch& finger) = 0;
  virtual void OnSwipe(const SwipeInfo& swipe) = 0;
};

}  // namespace CorvaneTools::TouchInput
