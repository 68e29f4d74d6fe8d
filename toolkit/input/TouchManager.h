// Turns the engine's touches into gestures: down, held, up, tap, swipe, first move direction, and
// two-finger pinch and turn. A plain object stepped once per frame by the touch input handler.
// Depends on engine/input (touches), engine/ui (over-UI test), engine/platform (screen size).
#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "toolkit/input/FingerTouch.h"
#include "toolkit/input/OneShotEvent.h"
#include "toolkit/input/SwipeInfo.h"
#include "toolkit/input/TouchManagerSettings.h"

namespace CorvaneTools::TouchInput {

class TouchManager {
 public:
  enum class TouchState { NONE = 0, SINGLE = 1, DOUBLE = 2 };
  enum class TouchMoveType { None = 0, Up = 1, Down = 2, Right = 3, Left = 4 };

  using TouchMoveEvent = hr::Event<TouchMoveType>;
  using TouchMoveAction = hr::Event<const FingerTouch&>;
  using TwoFingerAction = hr::Event<float>;

  // Keeps the settings (shared), sets the zone from them with the current screen size, and makes
  // MaxSimultaneousTouch finger slots (a negative count is logged and treated as 0).
  explicit TouchManager(std::shared_ptr<TouchManagerSettings> settings);

  // The per-frame step; reads the engine's touches and the scaled frame time.
  void UpdateTouch();

  // The zone in pixels from fractions of the screen size at the time of the call; UpdateTouch computes
  // it again from the same fractions when the screen size has changed since.
  void SetRectZone(hr::Rect rectZone);
  bool IsTouchInRectZone(hr::Vector2 pos) const;
  // Clamped to [0, 1]; move-type limits become (1 - s) screens per second on each axis.
  void SetSensitivity(float s);
  void ActivateMoveTypes();
  void DeactivateMoveTypes();
  // The UI event system reports a pointer over UI: the mouse first, then finger 0.
  static bool IsPointerOverGameObject();

  TouchManagerSettings& Settings() const { return *settings_; }
  const std::shared_ptr<TouchManagerSettings>& SharedSettings() const { return settings_; }
  hr::Rect InputRect() const { return inputRect_; }
  TouchState CurrentTouchState() const { return state_; }
  TouchMoveType LastMoveType() const { return lastMoveType_; }
  const SwipeInfo& Swipe() const { return swipe_; }
  float SwipeTimer() const { return swipeTimer_; }
  int SlotCount() const { return static_cast<int>(currentFinger_.size()); }
  // The finger in a slot; empty while that finger is up or for a slot that does not exist.
  std::optional<FingerTouch> Finger(int slot) const;

  TouchMoveEvent OnMove;
  hr::Vector2 MoveTypeTresholds{0, 0};  // pixels per second, x and y

  TouchMoveAction OnTouchDown;
  OneShotEvent<const FingerTouch&> OnNextDown;
  TouchMoveAction OnTouchHeld;
  TouchMoveAction OnTouchUp;
  TouchMoveAction OnTouchUpNoDrag;
  TouchMoveAction OnTouchUpAfterDrag;
  TouchMoveAction OnTap;
  OneShotEvent<const FingerTouch&> OnNextTap;
  hr::Event<const SwipeInfo&> onSwipe;
  OneShotEvent<const SwipeInfo&> onNextSwipe;
  TwoFingerAction OnPinchHeld;
  TwoFingerAction OnTurnHeld;

 private:
  friend class TouchInputHandler;
  // Adopts a handler's settings when this manager was made before any handler existed.
  void AdoptSettings(std::shared_ptr<TouchManagerSettings> settings);

  bool SlotExists(int fid) const { return fid >= 0 && fid < static_cast<int>(currentFinger_.size()); }
  void SinglePass(float dt);
  void TwoFingerPass();
  void OnDown(const FingerTouch& finger);
  void OnHeld(const FingerTouch& finger, float dt);
  void OnUp(const FingerTouch& finger);
  TouchMoveType DetectMoveType(hr::Vector2 d, float dt) const;
  void RefitZoneToScreen();

  std::shared_ptr<TouchManagerSettings> settings_;
  hr::Rect inputRect_{};
  hr::Rect rectZone_{};                   // the zone in fractions of the screen
  std::pair<int, int> zoneScreen_{0, 0};  // the screen size inputRect_ was computed for
  TouchState state_ = TouchState::NONE;
  bool oneMoveTypePerTouch_ = false;
  TouchMoveType lastMoveType_ = TouchMoveType::None;
  std::vector<hr::Vector2> previousPos_;
  SwipeInfo swipe_;
  float swipeTimer_ = 0;
  std::vector<std::optional<FingerTouch>> currentFinger_;
  bool fallbackSettings_ = false;
};

const char* ToString(TouchManager::TouchMoveType t);

}  // namespace CorvaneTools::TouchInput
