/*
 * Runs the touch state machine and fires the gesture events. Each UpdateTouch refits the zone,
 * picks the touch state, ages the running swipe and then takes either the single-finger or the
 * two-finger pass. The single pass keeps one record per finger id and hands it to OnDown, OnHeld
 * and OnUp, which fire events and drive one swipe shared by all fingers. Handlers run
 * synchronously inside the pass and may cause the slots to be resized.
 */
#include "toolkit/input/TouchManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "toolkit/input/PinchDetector.h"
#include "toolkit/input/UiProbe.h"

namespace CorvaneTools::TouchInput {

TouchManager::TouchManager(std::shared_ptr<TouchManagerSettings> settings) : settings_(std::move(settings)) {
  if (!settings_) {
    hr::Log::Error("TouchManager: built without settings; using the defaults of a new settings asset");
    settings_ = std::make_shared<TouchManagerSettings>();
    // Marks the settings as a stand-by set, which is what lets AdoptSettings replace them later,
    // once.
    fallbackSettings_ = true;
  }
  SetRectZone(settings_->touchRectArea);
  int slots = settings_->MaxSimultaneousTouch;
  if (slots < 0) {
    hr::Log::Errorf("TouchManager: MaxSimultaneousTouch {} is negative; no finger slot is made", slots);
    slots = 0;
  }
  // Both arrays are indexed by finger id, so they must always have the same size.
  previousPos_.assign(static_cast<size_t>(slots), hr::Vector2(0));
  currentFinger_.assign(static_cast<size_t>(slots), std::nullopt);
}

void TouchManager::AdoptSettings(std::shared_ptr<TouchManagerSettings> settings) {
  if (!fallbackSettings_ || !settings) return;
  fallbackSettings_ = false;
  settings_ = std::move(settings);
  SetRectZone(settings_->touchRectArea);
  const size_t slots = static_cast<size_t>(std::max(0, settings_->MaxSimultaneousTouch));
  // Resizing keeps the records of fingers already down in the slots that remain.
  previousPos_.resize(slots, hr::Vector2(0));
  currentFinger_.resize(slots);
}

std::optional<FingerTouch> TouchManager::Finger(int slot) const {
  if (!SlotExists(slot)) return std::nullopt;
  return currentFinger_[static_cast<size_t>(slot)];
}

void TouchManager::SetRectZone(hr::Rect z) {
  rectZone_ = z;
  zoneScreen_ = {hr::Screen::Width(), hr::Screen::Height()};
  const float w = static_cast<float>(zoneScreen_.first);
  const float h = static_cast<float>(zoneScreen_.second);
  // A zone of {0.5, 0, 0.5, 1} on a 1000 x 500 screen becomes x 500, y 0, width 500, height 500.
  inputRect_ = hr::Rect{z.x * w, z.y * h, z.width * w, z.height * h};
}

void TouchManager::RefitZoneToScreen() {
  if (zoneScreen_ != std::pair{hr::Screen::Width(), hr::Screen::Height()}) SetRectZone(rectZone_);
}

bool TouchManager::IsTouchInRectZone(hr::Vector2 pos) const {
  if (!settings_->useRectZone) return true;
  const bool inside = inputRect_.Contains(pos);
  return settings_->touchZoneInverse ? !inside : inside;
}

void TouchManager::SetSensitivity(float s) {
  s = std::clamp(s, 0.0f, 1.0f);
  // Higher sensitivity lowers the limit: 0.75 on a 1000 pixel wide screen needs more than 250
  // pixels per second, and 1 accepts any movement.
  MoveTypeTresholds = hr::Vector2((1 - s) * static_cast<float>(hr::Screen::Width()),
                                  (1 - s) * static_cast<float>(hr::Screen::Height()));
}

void TouchManager::ActivateMoveTypes() {
  settings_->useMoveType = true;
  SetSensitivity(settings_->moveTypeSensitivity);
}

void TouchManager::DeactivateMoveTypes() { settings_->useMoveType = false; }

bool TouchManager::IsPointerOverGameObject() { return PointerOverUI(-1) || PointerOverUI(0); }

void TouchManager::UpdateTouch() {
  // The zone is a fraction of the screen: after a resize (a window, a rotation) it follows.
  RefitZoneToScreen();
  const float dt = hr::Time::DeltaTime();
  const int count = hr::Input::TouchCount();
  // DOUBLE is sticky: it is not recomputed from the count here, but lasts until a pass sets the
  // state back to NONE.
  if (state_ != TouchState::DOUBLE) {
    state_ = count >= 2 ? TouchState::DOUBLE : count == 1 ? TouchState::SINGLE : TouchState::NONE;
  }
  if (swipe_.started) {
    // The timer is tested before it is reduced, so the cancel comes one frame after it runs out:
    // 1.0 s at 0.25 s a frame reaches 0 on the fourth step and cancels on the fifth.
    if (swipeTimer_ > 0) {
      swipeTimer_ -= dt;
    } else {
      swipe_.Cancel();
    }
  }
  // The override sends every frame to the single pass, so pinch and turn need it off as well as
  // useTwoFingerTouch on.
  if (state_ == TouchState::SINGLE || settings_->overrideDoubleTouchMode) {
    SinglePass(dt);
  } else if (state_ == TouchState::DOUBLE) {
    TwoFingerPass();
  }
}

void TouchManager::SinglePass(float dt) {
  const int count = hr::Input::TouchCount();
  if (count < 1) return;
  // Limits touches by index, while slots are chosen by finger id; with a maximum of 1 only touch 0
  // is looked at.
  const int n = std::min(settings_->MaxSimultaneousTouch, count);
  for (int i = 0; i < n; ++i) {
    const hr::Touch touch = hr::Input::GetTouch(i);
    const int fid = touch.fingerId;
    const hr::Vector2 pos = touch.position;
    const bool slot = SlotExists(fid);
    switch (touch.phase) {
      case hr::TouchPhase::Began: {
        if (!IsTouchInRectZone(pos)) return;
        // A finger without a slot is not tracked.
        if (!slot) continue;
        FingerTouch f;
        f.id = fid;
        f.current = f.start = f.previous = pos;
        f.isOverUI = PointerOverUI(fid);
        f.holdDuration = 0;
        currentFinger_[static_cast<size_t>(fid)] = f;
        OnDown(f);
        break;
      }
      case hr::TouchPhase::Moved:
      case hr::TouchPhase::Stationary: {
        if (!IsTouchInRectZone(pos)) return;
        if (!slot) continue;
        auto& f = currentFinger_[static_cast<size_t>(fid)];
        // A finger that went down outside the zone or before input was on has no record to update.
        if (f) {
          f->current = pos;
          // The position saved at the bottom of the loop when this finger was last handled, which
          // makes the movement span one step.
          f->previous = previousPos_[static_cast<size_t>(fid)];
          f->isOverUI = PointerOverUI(fid);
          f->holdDuration += dt;
          // Handlers get a copy because one that leads to new settings being adopted can resize
          // currentFinger_ and leave f dangling.
          const FingerTouch copy = *f;
          OnHeld(copy, dt);
        }
        break;
      }
      case hr::TouchPhase::Ended: {
        if (!slot) continue;
        auto& f = currentFinger_[static_cast<size_t>(fid)];
        if (f) {
          // The record holds the position of the last down or held step, and that is what the
          // release is measured with.
          const FingerTouch copy = *f;
          OnUp(copy);
        }
        state_ = TouchState::NONE;
        // Looked up afresh, since f may no longer be valid after the handlers in OnUp.
        if (SlotExists(fid)) currentFinger_[static_cast<size_t>(fid)].reset();
        break;
      }
      case hr::TouchPhase::Canceled:
        if (!slot) continue;
        break;
    }
    // Callbacks may have changed the slots (settings adopted); index again.
    if (SlotExists(fid)) previousPos_[static_cast<size_t>(fid)] = pos;
  }
}

void TouchManager::TwoFingerPass() {
  if (settings_->useTwoFingerTouch) {
    // Must come before the reads below, which take its static results; a zero delta means no
    // gesture and fires nothing.
    PinchDetector::CalculatePinch();
    if (PinchDetector::pinchDistanceDelta != 0) OnPinchHeld(PinchDetector::pinchDistanceDelta);
    if (PinchDetector::turnAngleDelta != 0) OnTurnHeld(PinchDetector::turnAngleDelta);
  }
  // Once a finger lifts, the next UpdateTouch can choose SINGLE or NONE from the count again.
  if (hr::Input::TouchCount() <= 1) state_ = TouchState::NONE;
}

void TouchManager::OnDown(const FingerTouch& finger) {
  OnTouchDown(finger);
  OnNextDown.Fire(finger);
  // Allows one move type for this touch. The flag and the swipe are shared, so a second finger
  // going down restarts both.
  oneMoveTypePerTouch_ = true;
  swipe_.Start(finger.id, finger.current);
  swipeTimer_ = settings_->swipeMaxDuration;
}

void TouchManager::OnHeld(const FingerTouch& finger, float dt) {
  OnTouchHeld(finger);
  if (!settings_->useMoveType || !oneMoveTypePerTouch_) return;
  const TouchMoveType type = DetectMoveType(finger.Delta(), dt);
  if (type == TouchMoveType::None) return;
  OnMove(type);
  // Stored after the event, so an OnMove handler that reads LastMoveType() still sees the previous
  // move.
  lastMoveType_ = type;
  oneMoveTypePerTouch_ = false;
}

TouchManager::TouchMoveType TouchManager::DetectMoveType(hr::Vector2 d, float dt) const {
  // A frame without time passing has no measurable speed.
  if (!(dt > 0)) return TouchMoveType::None;
  const hr::Vector2 v = d / dt;
  // The horizontal axis wins when both pass: (10, 30) pixels in 0.02 s is (500, 1500) per second,
  // and with limits of 400 that is Right.
  if (std::abs(v.x) > MoveTypeTresholds.x) return v.x < 0 ? TouchMoveType::Left : TouchMoveType::Right;
  if (std::abs(v.y) > MoveTypeTresholds.y) return v.y < 0 ? TouchMoveType::Down : TouchMoveType::Up;
  return TouchMoveType::None;
}

void TouchManager::OnUp(const FingerTouch& finger) {
  const TouchManagerSettings& s = *settings_;
  const hr::Vector2 diff = finger.Diff();
  // Either axis is enough: a limit of 0.1 on a 1000 pixel wide screen counts more than 100 pixels
  // sideways as a drag. Without useDragRestriction the result is ignored and each release takes
  // the no-drag event.
  const bool dragged = std::abs(diff.x) > s.dragTreshold * static_cast<float>(hr::Screen::Width()) ||
                       std::abs(diff.y) > s.dragTreshold * static_cast<float>(hr::Screen::Height());
  if (s.useDragRestriction && dragged) {
    OnTouchUpAfterDrag(finger);
  } else {
    OnTouchUpNoDrag(finger);
  }
  if (finger.holdDuration <= s.TapTreshold) OnTap(finger);
  OnTouchUp(finger);
  OnNextTap.Fire(finger);
  swipe_.End(finger.current);
  // A swipe that ran out of time had its start zeroed by Cancel, so its length is meaningless
  // here; the cancelled flag, which End leaves set, keeps it from firing.
  if (!swipe_.cancelled && swipe_.length >= settings_->swipeMinLength) {
    const SwipeInfo copy = swipe_;
    onSwipe(copy);
    onNextSwipe.Fire(copy);
  }
}

const char* ToString(TouchManager::TouchMoveType t) {
  switch (t) {
    case TouchManager::TouchMoveType::None:
      return "None";
    case TouchManager::TouchMoveType::Up:
      return "Up";
    case TouchManager::TouchMoveType::Down:
      return "Down";
    case TouchManager::TouchMoveType::Right:
      return "Right";
    case TouchManager::TouchMoveType::Left:
      return "Left";
  }
  return "None";
}

}  // namespace CorvaneTools::TouchInput
