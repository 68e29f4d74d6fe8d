// A small static poller for one finger: its user calls Tick() once per frame and reads where the
// finger is and whether it went down, is held or went up this frame; taps (on the way down) and
// swipes also come as callbacks. In the editor (desktop) the mouse's first button is the finger.
#pragma once

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "toolkit/input/OneShotEvent.h"
#include "toolkit/input/SwipeInfo.h"

namespace CorvaneTools::MobileInputs {

// The same record and geometry as the touch manager's swipe, without a finger id.
class MobileSwipeInfo {
 public:
  using Direction = TouchInput::SwipeInfo::Direction;
  void Start(hr::Vector2 pos);
  void End(hr::Vector2 pos);
  void Cancel();
  float Angle() const { return TouchInput::SwipeAngle(start, end); }
  float Length() const { return glm::length(end - start); }

  hr::Vector2 start{0};
  hr::Vector2 end{0};
  float angle = 0;
  float length = 0;
  Direction direction = Direction::UP;
  bool started = false;
  bool ended = false;
  bool cancelled = false;
};

class MobileInputs {
 public:
  using SwipeInfo = MobileSwipeInfo;

  // Reads this frame's mouse (editor) or touch 0 (device); call once per frame.
  static void Tick();
  // Clears every field and callback (a fresh run; tests).
  static void Reset();

  static inline bool log = false;
  static inline float swipeMaxDuration = 1.0f;
  static inline float swipeMinLength = 500;

  static inline hr::Event<const SwipeInfo&> onSwipe;
  static inline OneShotEvent<const SwipeInfo&> onNextSwipe;
  static inline hr::Event<hr::Vector2> onTap;
  static inline OneShotEvent<hr::Vector2> onNextTap;
  static inline hr::Event<hr::Vector2> onUp;
  static inline OneShotEvent<hr::Vector2> onNextUp;

  static inline hr::Vector2 position{0};
  static inline hr::Vector2 direction{0};
  static inline hr::Vector2 movement{0};
  static inline hr::Vector2 downPosition{0};
  static inline bool down = false;
  static inline bool hold = false;
  static inline bool up = false;

  static const SwipeInfo& Swipe() { return swipe_; }

 private:
  static void Down(hr::Vector2 pos);
  static void Up(hr::Vector2 pos);

  static inline SwipeInfo swipe_;
  static inline hr::Vector2 previousPosition_{0};
  static inline float swipeTimer_ = 0;
};

}  // namespace CorvaneTools::MobileInputs
