// Tween handles: a fluent, copyable reference to one running tween or sequence. A handle stays safe
// after its tween is gone (every query reads "not active", every call does nothing).
//
//   Tween t = Tweens::Move(transform, {0, 0, 5}, 0.5f).SetEase(Ease::OutCubic).OnComplete([] { ... });
//   Sequence s = Tweens::CreateSequence();
//   s.Append(Tweens::Scale(tr, 2, 1)).Join(Tweens::LocalRotate(tr, {0, 0, 90}, 1)).AppendCallback(done);
//
// A tween starts on the first tween step after it was made (after its delay), reading its start value
// then. Scaled and unscaled tweens are stepped once per frame after routines; manual ones only by
// Tweens::ManualUpdate. Callbacks run behind the engine's exception boundary.
#pragma once

#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace hr {

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  // Queries. An empty or killed handle reads as inactive.
  bool IsValid() const { return core_ != nullptr; }
  bool IsActive() const { return core_ && core_->State() != TweenState::Killed; }
  explicit operator bool() const { return IsActive(); }
  bool IsPlaying() const { return core_ && core_->State() == TweenState::Playing; }
  bool IsComplete() const { return core_ && core_->State() == TweenState::Completed; }
  bool IsBackwards() const { return core_ && core_->Backwards(); }
  bool IsDelayed() const { return IsActive() && core_->Delayed(); }
  TweenState State() const { return core_ ? core_->State() : TweenState::Killed; }
  // One loop, or every loop (infinite when endless); the delay is not included.
  float Duration(bool includeLoops = true) const;
  float Elapsed(bool includeLoops = true) const;
  // 0..1 of the current loop.
  float ElapsedPercentage() const;
  int CompletedLoops() const { return core_ ? core_->CompletedLoops() : 0; }

  // Settings, chainable. Changing them after the tween has started takes effect from the next step.
  Tween& SetEase(Ease ease);
  Tween& SetEase(EaseFunction ease);
  template <EvaluableCurve C>
  Tween& SetEase(const C& curve) {
    return SetEase(EaseFunction([curve](float t) { return static_cast<float>(curve.Evaluate(t)); }));
  }
  // loops >= 1, or -1 for endless; 0 counts as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetDelay(float seconds);
  Tween& SetUpdate(UpdateType type);
  // true: real time, unaffected by the time scale.
  Tween& SetUpdate(bool unscaled) { return SetUpdate(unscaled ? UpdateType::Unscaled : UpdateType::Scaled); }
  // With false the tween stays alive when complete, so it can be played backwards or restarted.
  Tween& SetAutoKill(bool autoKill);
  // Ties the tween to an object: when the object is destroyed the tween is killed without callbacks.
  Tween& SetTarget(const Object& target);

  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnStepComplete(std::function<void()> fn);  // end of each loop
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnKill(std::function<void()> fn);
  Tween& OnRewind(std::function<void()> fn);  // reached the start while playing backwards

  // Control.
  // Kills it; with complete, jumps to the end first (firing OnComplete).
  void Kill(bool complete = false);
  void Complete();
  void Pause();
  void Play();
  void PlayForward();
  void PlayBackwards();
  void TogglePause();
  void Restart(bool includeDelay = true);
  // Back to the start, paused.
  void Rewind();
  void Goto(float time, bool andPlay = false);

  bool operator==(const Tween& o) const { return core_ == o.core_; }
  const std::shared_ptr<detail::TweenCore>& Core() const { return core_; }

 protected:
  std::shared_ptr<detail::TweenCore> core_;
};

namespace detail {

// A timeline of tweens and callbacks. Children are placed at times and rendered from the
// sequence's own (eased, looped) time.
class SequenceCore : public TweenCore {
 public:
  struct Item {
    double at = 0;
    std::shared_ptr<TweenCore> tween;  // null for a callback
    std::function<void()> callback;
  };

  void Insert(double at, const std::shared_ptr<TweenCore>& tween);
  void InsertCallback(double at, std::function<void()> fn);
  // Moves everything later by seconds (PrependInterval).
  void Shift(double seconds);
  double LastStart() const { return lastStart_; }
  bool Alive() const override;
  const std::vector<Item>& Items() const { return items_; }

 protected:
  void OnStartup() override;
  void Apply(float p, int loop, bool fire) override;
  void OnLoopJump(bool toStart) override;
  void OnKilled(bool silent) override;

 private:
  void RenderTimeline(double t, bool fire);
  std::vector<Item> items_;
  double lastStart_ = 0;
  double timeline_ = 0;
  bool rendered_ = false;
};

}  // namespace detail

class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::SequenceCore> core) : Tween(core) {}

  // Adds a tween at the end. A tween can join only one sequence, before either has started; it is
  // then stepped by the sequence only.
  Sequence& Append(const Tween& tween);
  // Adds a tween at the start time of the last appended (or joined, or inserted) one.
  Sequence& Join(const Tween& tween);
  Sequence& Insert(float atTime, const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atTime, std::function<void()> fn);

 private:
  detail::SequenceCore* Seq() const { return static_cast<detail::SequenceCore*>(core_.get()); }
  bool Editable(const char* what) const;
  bool Accepts(const Tween& tween, const char* what) const;
};

}  // namespace hr
