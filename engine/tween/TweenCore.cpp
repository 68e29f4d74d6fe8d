// The tween state machine: delay, then loops of `duration` played forwards or backwards, each
// rendered through the ease; completion, rewind and kill with their callbacks.
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Exceptions.h"

namespace hr::detail {

namespace {
// A step that crosses more loop ends than this skips the rest (a tiny loop and a huge step).
constexpr int kMaxLoopsPerStep = 10000;
}  // namespace

// hasTarget_ is kept beside the reference so that a tween whose target was destroyed can be told
// from one that never had a target. Passing null unties the tween.
void TweenCore::SetTarget(const Object* o) {
  target_ = Ref<Object>(const_cast<Object*>(o));
  hasTarget_ = o != nullptr;
}

double TweenCore::FullDuration() const {
  if (loops < 0) return std::numeric_limits<double>::infinity();
  // Zero loops still count as one pass: a duration of 2 gives 2 for loops 0 or 1, and 6 for loops
  // 3.
  return static_cast<double>(duration) * std::max(1, loops);
}

bool TweenCore::Call(const std::function<void()>& fn, const char* what) {
  if (!fn) return true;
  return SafeCall(what, fn);
}

float TweenCore::Eased(float t) const {
  if (customEase) return customEase(std::clamp(t, 0.0f, 1.0f));
  return Easing::Evaluate(ease, t);
}

bool TweenCore::SafeApply(float t, int loop, bool fire) {
  try {
    // Apply can run user code that throws or kills this very tween. Both give false, and callers
    // must then stop instead of raising further callbacks.
    Apply(Eased(t), loop, fire);
    return state_ != TweenState::Killed;
  } catch (...) {
    LogCurrentException("tween");
    KillSilently();
    return false;
  }
}

bool TweenCore::Render(bool fire) {
  if (state_ == TweenState::Killed) return false;
  if (!Alive()) {
    KillSilently();
    return false;
  }
  float t = duration > 0 ? static_cast<float>(position_ / duration) : (atEnd_ ? 1.0f : 0.0f);
  // Odd yoyo loops run mirrored: 0.5 s into loop 1 of a 2 s tween gives 0.25, which becomes 0.75.
  // Mirroring comes before easing, so the way back retraces the same curve.
  if (loopType == LoopType::Yoyo && loop_ % 2 == 1) t = 1.0f - t;
  // Incremental passes the loop number on so that values can build up: loop 2 at progress 0.5
  // makes ValueCore lerp with 2.5. The other types pass 0.
  return SafeApply(t, loopType == LoopType::Incremental ? loop_ : 0, fire);
}

void TweenCore::EnsureStarted() {
  if (started_ || state_ == TweenState::Killed) return;
  if (!Alive()) {
    KillSilently();
    return;
  }
  // Set before OnStartup and onStart run, so that a callback re-entering here cannot read the
  // start values or raise onStart twice.
  started_ = true;
  try {
    OnStartup();
  } catch (...) {
    LogCurrentException("tween start");
    KillSilently();
    return;
  }
  Call(onStart, "tween OnStart");
}

void TweenCore::Update(float dt) {
  if (state_ == TweenState::Killed) return;
  if (!Alive()) {
    KillSilently();
    return;
  }
  if (state_ != TweenState::Playing || parent_) return;
  double step = std::isfinite(dt) && dt > 0 ? dt : 0.0;
  if (!backwards_ && delayElapsed_ < delay) {
    delayElapsed_ += static_cast<float>(step);
    if (delayElapsed_ < delay) return;
    // Time left over from the delay goes into the tween: with delay 0.5, 0.4 elapsed and a step of
    // 0.3, about 0.2 is played.
    step = delayElapsed_ - delay;
    delayElapsed_ = delay;
  }
  EnsureStarted();
  if (state_ != TweenState::Playing) return;
  Advance(backwards_ ? -step : step);
}

// Moves position_ by dt and settles the loop ends on the way, carrying the remainder over. With
// duration 1, three loops and position 0.8, a step of 1.5 gives 2.3: loop 0 ends with 1.3 left,
// loop 1 with 0.3, and loop 2 is shown at 0.3.
void TweenCore::Advance(double dt) {
  const double d = duration;
  const bool endless = loops < 0;
  const int lastLoop = std::max(1, loops) - 1;
  if (d <= 0) {
    // A zero-length tween lands on its end (or start) at once.
    if (dt >= 0) {
      loop_ = endless ? 0 : lastLoop;
      atEnd_ = true;
      LandAtEnd();
    } else {
      loop_ = 0;
      atEnd_ = false;
      LandAtStart();
    }
    return;
  }
  position_ += dt;
  int crossed = 0;
  if (dt >= 0) {
    while (position_ >= d) {
      if (!endless && loop_ >= lastLoop) {
        position_ = d;
        LandAtEnd();
        return;
      }
      const double rest = position_ - d;
      position_ = d;
      if (!Render(true)) return;
      Call(onStepComplete, "tween OnStepComplete");
      if (state_ != TweenState::Playing) return;
      ++loop_;
      position_ = rest;
      if (loopType != LoopType::Yoyo) OnLoopJump(true);
      if (++crossed > kMaxLoopsPerStep) {
        // Past the limit the remaining whole loops are dropped without callbacks, and the loop
        // number stops at the last loop.
        const double skip = std::floor(position_ / d);
        loop_ += static_cast<int>(endless ? skip : std::min<double>(skip, lastLoop - loop_));
        position_ = std::fmod(position_, d);
      }
    }
  } else {
    // Position 0 counts as the start only in loop 0; in later loops the tween must go below 0
    // before it steps back a loop.
    while (position_ < 0 || (loop_ == 0 && position_ <= 0)) {
      if (loop_ == 0) {
        position_ = 0;
        LandAtStart();
        return;
      }
      const double rest = position_;
      position_ = 0;
      if (!Render(true)) return;
      --loop_;
      // rest is negative here: -0.25 with a duration of 1 lands at 0.75 of the loop before.
      position_ = d + rest;
      if (loopType != LoopType::Yoyo) OnLoopJump(false);
      if (++crossed > kMaxLoopsPerStep) position_ = std::max(0.0, std::fmod(position_, d));
    }
  }
  Show();
}

// Writes the current value and raises OnUpdate; false when writing it killed the tween.
bool TweenCore::Show() {
  if (!Render(true)) return false;
  Call(onUpdate, "tween OnUpdate");
  // True even when onUpdate paused or killed the tween, which is why callers look at state_ again.
  return true;
}

// The end reached going forwards: the end value, then the step and the completion, unless a
// callback paused or killed the tween on the way.
void TweenCore::LandAtEnd() {
  if (!Show()) return;
  if (state_ != TweenState::Playing) return;
  Call(onStepComplete, "tween OnStepComplete");
  if (state_ == TweenState::Playing) Finish();
}

// The start reached going backwards: the start value, then the tween pauses there and says so.
void TweenCore::LandAtStart() {
  if (!Show()) return;
  if (state_ == TweenState::Playing) {
    state_ = TweenState::Paused;
    Call(onRewind, "tween OnRewind");
  }
}

void TweenCore::Finish() {
  // The state changes before the callback so that onComplete can restart the tween or play it
  // backwards; the check below then sees that it is no longer Completed and leaves it alive.
  state_ = TweenState::Completed;
  Call(onComplete, "tween OnComplete");
  if (state_ == TweenState::Completed && autoKill && !parent_) Kill(false);
}

void TweenCore::Kill(bool complete) {
  if (state_ == TweenState::Killed) return;
  if (!Alive()) {
    KillSilently();
    return;
  }
  if (complete && state_ != TweenState::Completed) {
    Complete();
    if (state_ == TweenState::Killed) return;  // completing auto-killed it
  }
  state_ = TweenState::Killed;
  OnKilled(false);
  Call(onKill, "tween OnKill");
}

void TweenCore::KillSilently() {
  if (state_ == TweenState::Killed) return;
  state_ = TweenState::Killed;
  OnKilled(true);
}

// Jumps to the end whatever the delay, direction or pause, raising onUpdate and onComplete but not
// onStepComplete. An endless tween ends at the close of the loop it is in.
void TweenCore::Complete() {
  if (state_ == TweenState::Killed || state_ == TweenState::Completed || parent_) return;
  EnsureStarted();
  if (state_ == TweenState::Killed) return;
  delayElapsed_ = delay;
  backwards_ = false;
  if (loops >= 0) loop_ = std::max(1, loops) - 1;
  position_ = std::max(0.0f, duration);
  atEnd_ = true;
  if (!Show()) return;
  if (state_ != TweenState::Killed) Finish();
}

void TweenCore::Pause() {
  if (state_ == TweenState::Playing) state_ = TweenState::Paused;
}

void TweenCore::Play() {
  if (state_ == TweenState::Paused) state_ = TweenState::Playing;
}

void TweenCore::PlayForward() {
  if (state_ == TweenState::Killed) return;
  backwards_ = false;
  Play();
}

void TweenCore::PlayBackwards() {
  if (state_ == TweenState::Killed) return;
  backwards_ = true;
  if (state_ == TweenState::Completed || state_ == TweenState::Paused) state_ = TweenState::Playing;
}

// Puts a started tween back on its first loop's start, without callbacks; false when writing the
// value killed it.
bool TweenCore::BackToStart() {
  loop_ = 0;
  position_ = 0;
  atEnd_ = false;
  OnLoopJump(true);
  return Render(false);
}

void TweenCore::Restart(bool includeDelay) {
  if (state_ == TweenState::Killed || parent_) return;
  // A started tween keeps the start values it read the first time, and onStart is not raised
  // again. One that has not started has nothing to put back.
  if (started_ && !BackToStart()) return;
  delayElapsed_ = includeDelay ? 0.0f : delay;
  backwards_ = false;
  state_ = TweenState::Playing;
}

void TweenCore::Rewind() {
  if (state_ == TweenState::Killed || parent_) return;
  if (started_ && !BackToStart()) return;
  delayElapsed_ = 0;
  backwards_ = false;
  state_ = TweenState::Paused;
  Call(onRewind, "tween OnRewind");
}

void TweenCore::Goto(double time, bool andPlay) {
  if (state_ == TweenState::Killed || parent_) return;
  EnsureStarted();
  if (state_ == TweenState::Killed) return;
  delayElapsed_ = delay;
  const double full = FullDuration();
  time = std::clamp(std::isfinite(time) ? time : 0.0, 0.0, full);
  // The cap makes the very end belong to the last loop: with 3 loops of 2 s, time 6 gives loop 2
  // at position 2, not loop 3 at 0. For endless tweens it keeps the cast within int.
  const int lastLoop = loops < 0 ? std::numeric_limits<int>::max() : std::max(1, loops) - 1;
  if (duration > 0) {
    loop_ = static_cast<int>(std::min<double>(std::floor(time / duration), lastLoop));
    position_ = std::clamp(time - static_cast<double>(loop_) * duration, 0.0, static_cast<double>(duration));
  } else {
    loop_ = 0;
    position_ = 0;
    atEnd_ = time > 0;
  }
  if (!Render(false)) return;
  state_ = andPlay ? TweenState::Playing : TweenState::Paused;
}

// Works from an absolute time and does not start the tween, so EnsureStarted must have run first
// for the start values to be read.
void TweenCore::RenderAt(double time, bool fire) {
  if (state_ == TweenState::Killed) return;
  const double full = FullDuration();
  if (time < 0) {
    loop_ = 0;
    position_ = 0;
    atEnd_ = false;
  } else if (duration > 0) {
    const int lastLoop = std::max(1, loops) - 1;
    loop_ = static_cast<int>(std::min<double>(std::floor(std::min(time, full) / duration), lastLoop));
    position_ = std::clamp(time - static_cast<double>(loop_) * duration, 0.0, static_cast<double>(duration));
  } else {
    loop_ = std::max(1, loops) - 1;
    position_ = 0;
    atEnd_ = true;
  }
  if (!Render(fire)) return;
  if (fire) Call(onUpdate, "tween OnUpdate");
  if (time >= full) {
    // The flag makes onComplete fire once for each arrival at the end; a render before the end
    // re-arms it. A silent render (fire false) sets it too and so uses up that completion.
    if (!completedInSequence_) {
      completedInSequence_ = true;
      if (fire) Call(onComplete, "tween OnComplete");
    }
  } else {
    completedInSequence_ = false;
  }
}

}  // namespace hr::detail
