// The state machine behind every tween handle: delay, loops, direction, easing and callbacks, with
// hooks the kinds of tween (values, paths, jumps, shakes, sequences) fill in. Used through Tween.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/tween/Ease.h"

namespace hr {

enum class LoopType { Restart, Yoyo, Incremental };
// Scaled: game time. Unscaled: real time, unaffected by the time scale. Manual: only Tweens::ManualUpdate.
enum class UpdateType { Scaled, Unscaled, Manual };
enum class TweenState { Playing, Paused, Completed, Killed };

namespace detail {

class SequenceCore;

class TweenCore {
 public:
  virtual ~TweenCore() = default;

  // Settings.
  float duration = 0;  // of one loop, seconds
  int loops = 1;       // -1 endless
  LoopType loopType = LoopType::Restart;
  float delay = 0;
  Ease ease = Ease::Unset;
  EaseFunction customEase;
  UpdateType updateType = UpdateType::Scaled;
  bool autoKill = true;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill, onRewind;

  // Ties the tween to an object: once it is destroyed the tween dies without calling back.
  void SetTarget(const Object* o);
  bool HasTarget() const { return hasTarget_; }
  const Object* Target() const { return target_.Get(); }
  bool TargetAlive() const { return !hasTarget_ || static_cast<bool>(target_); }
  // False once its target (or, for a sequence, a child's target) has been destroyed.
  virtual bool Alive() const { return TargetAlive(); }

  // State.
  TweenState State() const { return state_; }
  bool Started() const { return started_; }
  bool Backwards() const { return backwards_; }
  bool InSequence() const { return parent_ != nullptr; }
  bool Delayed() const { return delayElapsed_ < delay; }
  int CompletedLoops() const { return state_ == TweenState::Completed ? loops : loop_; }
  double Elapsed() const { return static_cast<double>(loop_) * duration + position_; }
  double LoopPosition() const { return position_; }
  // Length with its loops (infinite when endless), without the delay.
  double FullDuration() const;

  // Advances by dt seconds in the playing direction (the frame loop and ManualUpdate call this).
  void Update(float dt);
  void Kill(bool complete);
  // Dies at once without any callback (its target is gone, or its setter failed).
  void KillSilently();
  void Complete();
  void Pause();
  void Play();
  void PlayForward();
  void PlayBackwards();
  void Restart(bool includeDelay);
  void Rewind();
  // Jumps to a time (seconds from the start, loops included), firing no loop or completion callbacks.
  void Goto(double time, bool andPlay);

  // Sequences own the tweens added to them; the owner steps them through RenderAt.
  void AttachTo(SequenceCore* parent) { parent_ = parent; }
  SequenceCore* Parent() const { return parent_; }
  // Renders the tween at `time` of its own timeline (delay excluded) as a part of a sequence.
  void RenderAt(double time, bool fire);
  void EnsureStarted();

 protected:
  // Reads the start values; runs once, when the delay is over.
  virtual void OnStartup() {}
  // Writes the value at eased progress p of loop `loop` (Incremental loops build on it).
  virtual void Apply(float p, int loop, bool fire) = 0;
  // A restart loop boundary was crossed: sequences jump their timeline back to the other end.
  virtual void OnLoopJump(bool /*toStart*/) {}
  // Killed; silent when its target is gone or it failed (no callbacks, no touching the target).
  virtual void OnKilled(bool /*silent*/) {}

  // Runs a callback behind the exception boundary; false when it threw.
  static bool Call(const std::function<void()>& fn, const char* what);

 private:
  bool Render(bool fire);
  bool SafeApply(float p, int loop, bool fire);
  void Advance(double dt);
  bool Show();
  bool BackToStart();
  void LandAtEnd();
  void LandAtStart();
  void Finish();
  float Eased(float t) const;

  Ref<Object> target_;
  bool hasTarget_ = false;
  TweenState state_ = TweenState::Playing;
  bool started_ = false;
  bool backwards_ = false;
  bool completedInSequence_ = false;
  bool atEnd_ = false;  // where a zero-length tween stands
  float delayElapsed_ = 0;
  int loop_ = 0;         // the loop being played, 0-based
  double position_ = 0;  // seconds into that loop, 0..duration
  SequenceCore* parent_ = nullptr;
};

// Tweens of a value of type T through a getter and a setter.
template <class T>
T TweenLerp(const T& a, const T& b, float t) {
  return a + (b - a) * t;
}
template <>
inline int TweenLerp<int>(const int& a, const int& b, float t) {
  const double v = static_cast<double>(a) + (static_cast<double>(b) - a) * static_cast<double>(t);
  return static_cast<int>(std::lround(v));
}
template <>
inline Color TweenLerp<Color>(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

template <class T>
class ValueCore : public TweenCore {
 public:
  std::function<T()> getter;
  std::function<void(const T&)> setter;
  T start{};
  T end{};
  bool hasFrom = false;

 protected:
  void OnStartup() override {
    if (!hasFrom) start = getter();
  }
  void Apply(float p, int loop, bool) override { setter(Lerp(start, end, static_cast<float>(loop) + p)); }
  virtual T Lerp(const T& a, const T& b, float t) const { return TweenLerp(a, b, t); }
};

}  // namespace detail
}  // namespace hr
