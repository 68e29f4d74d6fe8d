/*
 * Tick clears the frame's flags, reads the mouse or touch 0, and hands a press to Down and a
 * release to Up. Down starts the swipe record and its timer, Tick cancels a swipe that outlasts
 * the timer, and Up closes the record and reports it if it is long enough. Callbacks run inside
 * Tick before position is set for the frame, so handlers must use the position they are given.
 */
#include "toolkit/input/MobileInputs.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"

namespace CorvaneTools::MobileInputs {

void MobileSwipeInfo::Start(hr::Vector2 pos) {
  start = pos;
  started = true;
  ended = false;
  cancelled = false;
}

// end must be set before Angle and Length, which read it. cancelled is left as it is, so Up can
// still reject a swipe that timed out before the release.
void MobileSwipeInfo::End(hr::Vector2 pos) {
  started = false;
  ended = true;
  end = pos;
  angle = Angle();
  length = Length();
  direction = TouchInput::SwipeInfo::DirectionFromAngle(angle);
}

void MobileSwipeInfo::Cancel() {
  started = false;
  ended = false;
  cancelled = true;
  start = end = hr::Vector2(0);
  angle = 0;
}

// These values repeat the initialisers in the class, so a changed default has to change in both.
void MobileInputs::Reset() {
  log = false;
  swipeMaxDuration = 1.0f;
  swipeMinLength = 500;
  onSwipe.Clear();
  onNextSwipe.Clear();
  onTap.Clear();
  onNextTap.Clear();
  onUp.Clear();
  onNextUp.Clear();
  position = direction = movement = downPosition = hr::Vector2(0);
  down = hold = up = false;
  swipe_ = SwipeInfo{};
  previousPosition_ = hr::Vector2(0);
  swipeTimer_ = 0;
}

void MobileInputs::Tick() {
  hold = down = up = false;
  movement = direction = position = hr::Vector2(0);

  hr::Vector2 previousNext = previousPosition_;
  if (hr::Application::IsEditor()) {
    const hr::Vector2 mouse = hr::Vector2(hr::Input::MousePosition());
    if (hr::Input::GetMouseButtonDown(0)) {
      Down(mouse);
    } else if (hr::Input::GetMouseButtonUp(0)) {
      Up(mouse);
    } else if (hr::Input::GetMouseButton(0)) {
      hold = true;
    }
    position = mouse;
    previousNext = mouse;
  } else if (hr::Input::TouchCount() > 0) {
    const hr::Touch t = hr::Input::GetTouch(0);
    if (t.phase == hr::TouchPhase::Ended) {
      Up(t.position);
    } else if (t.phase == hr::TouchPhase::Began) {
      Down(t.position);
      hold = true;
    } else {
      hold = true;
    }
    position = t.position;
    previousNext = t.position;
  }

  movement = position - previousPosition_;
  previousPosition_ = previousNext;
  const float len = glm::length(movement);
  // A length up to 1 is kept, which also avoids dividing by zero: (3, 4) becomes (0.6, 0.8), (0.3,
  // 0.4) stays.
  direction = len > 1.0f ? movement / len : movement;

  // The press frame already counts. With swipeMaxDuration 0.5 and frames of 0.2 seconds the timer
  // goes to 0.3, 0.1 and -0.1, and the fourth Tick cancels.
  if (swipe_.started) {
    if (swipeTimer_ > 0) {
      swipeTimer_ -= hr::Time::DeltaTime();
    } else {
      swipe_.Cancel();
      if (log) hr::Log::Info("Swipe took too long, cancelled.");
    }
  }
}

void MobileInputs::Down(hr::Vector2 pos) {
  downPosition = pos;
  down = true;
  up = false;
  swipe_.Start(pos);
  swipeTimer_ = swipeMaxDuration;
  onTap(pos);
  onNextTap.Fire(pos);
  if (log) hr::Log::Info(fmt::format("Tap detected! Position ({:.2f}, {:.2f})", pos.x, pos.y));
}

void MobileInputs::Up(hr::Vector2 pos) {
  down = false;
  up = true;
  downPosition = hr::Vector2(0);
  swipe_.End(pos);
  if (!swipe_.cancelled && swipe_.length >= swipeMinLength) {
    // Handlers get a copy, so a change to swipe_ while they run does not reach them.
    const SwipeInfo copy = swipe_;
    onSwipe(copy);
    onNextSwipe.Fire(copy);
    if (log) hr::Log::Info(std::string("Swipe detected! Direction ") + TouchInput::ToString(copy.direction));
  }
  onUp(pos);
  onNextUp.Fire(pos);
}

}  // namespace CorvaneTools::MobileInputs

namespace {
[[maybe_unused]] const bool kProcessReset =
    hr::OnProcessReset("MobileInputs", &CorvaneTools::MobileInputs::MobileInputs::Reset);
}  // namespace
