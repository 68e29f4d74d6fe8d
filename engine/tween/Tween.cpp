// Tween and Sequence handles, and the sequence timeline.
#include "engine/tween/Tween.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"

namespace hr {

// ---------------------------------------------------------------------------------------------
// Tween

float Tween::Duration(bool includeLoops) const {
  if (!core_) return 0;
  return includeLoops ? static_cast<float>(core_->FullDuration()) : core_->duration;
}

float Tween::Elapsed(bool includeLoops) const {
  if (!core_) return 0;
  return static_cast<float>(includeLoops ? core_->Elapsed() : core_->LoopPosition());
}

float Tween::ElapsedPercentage() const {
  if (!core_) return 0;
  // A loop without length has no fraction to measure, and dividing by it must be avoided, so it
  // reads 0 until completion and 1 after.
  if (core_->duration <= 0) return core_->State() == TweenState::Completed ? 1.0f : 0.0f;
  return static_cast<float>(core_->LoopPosition() / core_->duration);
}

Tween& Tween::SetEase(Ease ease) {
  if (core_) {
    // The last call wins here: choosing a named ease drops a custom function set earlier.
    core_->ease = ease;
    core_->customEase = nullptr;
  }
  return *this;
}

Tween& Tween::SetEase(EaseFunction ease) {
  if (core_) core_->customEase = std::move(ease);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (!core_) return *this;
  // Insert has already counted this tween's loops and delay into the sequence's length, which a
  // later change would leave out of date.
  if (core_->InSequence()) {
    Log::Warning("Tween.SetLoops: refused on a tween already placed in a sequence");
    return *this;
  }
  core_->loops = loops < 0 ? -1 : std::max(1, loops);
  core_->loopType = type;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (!core_) return *this;
  if (core_->InSequence()) {
    Log::Warning("Tween.SetDelay: refused on a tween already placed in a sequence");
    return *this;
  }
  // An infinite delay would pass through the max, so non-finite values become no delay.
  core_->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
  return *this;
}

Tween& Tween::SetUpdate(UpdateType type) {
  if (core_) core_->updateType = type;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  if (core_) core_->autoKill = autoKill;
  return *this;
}

Tween& Tween::SetTarget(const Object& target) {
  if (core_) core_->SetTarget(&target);
  return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
  if (core_) core_->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (core_) core_->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
  if (core_) core_->onStepComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (core_) core_->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  if (core_) core_->onKill = std::move(fn);
  return *this;
}
Tween& Tween::OnRewind(std::function<void()> fn) {
  if (core_) core_->onRewind = std::move(fn);
  return *this;
}

void Tween::Kill(bool complete) {
  if (core_) core_->Kill(complete);
}
void Tween::Complete() {
  if (core_) core_->Complete();
}
void Tween::Pause() {
  if (core_) core_->Pause();
}
void Tween::Play() {
  if (core_) core_->Play();
}
void Tween::PlayForward() {
  if (core_) core_->PlayForward();
}
void Tween::PlayBackwards() {
  if (core_) core_->PlayBackwards();
}
void Tween::TogglePause() {
  if (!core_) return;
  if (core_->State() == TweenState::Playing)
    core_->Pause();
  else
    core_->Play();
}
void Tween::Restart(bool includeDelay) {
  if (core_) core_->Restart(includeDelay);
}
void Tween::Rewind() {
  if (core_) core_->Rewind();
}
void Tween::Goto(float time, bool andPlay) {
  if (core_) core_->Goto(time, andPlay);
}

// ---------------------------------------------------------------------------------------------
// Sequence timeline

namespace detail {

// Grows the sequence just enough to hold the child. One placed at 1 with a delay of 0.5 and two
// loops of 1 second ends at 3.5; a sequence already longer keeps its length.
void SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& tween) {
  // An endless child has an infinite full duration, which would make the sequence's own length
  // infinite.
  if (tween->loops < 0) {
    Log::Warning("Sequence: an endless tween inside a sequence plays its loop once");
    tween->loops = 1;
  }
  tween->AttachTo(this);
  items_.push_back({at, tween, {}});
  lastStart_ = at;
  duration = std::max(duration, static_cast<float>(at + tween->delay + tween->FullDuration()));
}

// Leaves lastStart_ alone, so a Join after a callback still lines up with the last tween.
void SequenceCore::InsertCallback(double at, std::function<void()> fn) {
  items_.push_back({at, nullptr, std::move(fn)});
  duration = std::max(duration, static_cast<float>(at));
}

// The start mark and length move too, so later Join and Append calls stay aligned. Items at 0 and
// 1 in a sequence of 2, shifted by 0.5, sit at 0.5 and 1.5 in one of 2.5.
void SequenceCore::Shift(double seconds) {
  for (Item& it : items_) it.at += seconds;
  lastStart_ += seconds;
  duration += static_cast<float>(seconds);
}

// A killed child is passed over, but one that is not killed and no longer alive makes the whole
// sequence count as not alive.
bool SequenceCore::Alive() const {
  if (!TargetAlive()) return false;
  for (const Item& it : items_)
    if (it.tween && it.tween->State() != TweenState::Killed && !it.tween->Alive()) return false;
  return true;
}

// Inserts may arrive in any time order, while rendering walks the items by time. The stable sort
// keeps items at the same time in the order they were added.
void SequenceCore::OnStartup() {
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
}

// Progress is scaled to timeline seconds: 0.25 of a 4 second sequence renders at 1.
void SequenceCore::Apply(float p, int, bool fire) { RenderTimeline(static_cast<double>(p) * duration, fire); }

void SequenceCore::RenderTimeline(double t, bool fire) {
  // The first render also catches what sits at time 0.
  const double prev = rendered_ ? timeline_ : -1.0;
  const bool forward = t >= prev;
  timeline_ = t;
  // A silent jump back to the start (restart, rewind) leaves what sits at time 0 still to fire.
  rendered_ = fire || t > 0;
  const size_t n = items_.size();
  // The state is checked on every pass because a callback or child may kill the sequence midway.
  for (size_t k = 0; k < n && State() != TweenState::Killed; ++k) {
    // Going backwards, items are visited last to first, so where two tweens write the same
    // property the earlier one has the final say.
    Item& it = items_[forward ? k : n - 1 - k];
    if (!it.tween) {
      // The range excludes where the last render stood and includes t, so a callback at 2 fires on
      // the step from 1 to 2 and not again from 2 to 3.
      const bool crossed = forward ? (it.at > prev && it.at <= t) : (it.at < prev && it.at >= t);
      if (fire && crossed) Call(it.callback, "sequence callback");
      continue;
    }
    TweenCore& child = *it.tween;
    if (child.State() == TweenState::Killed) continue;
    const double local = t - it.at - child.delay;
    if (local < 0) {
      // A child that has started is rendered ahead of its start; one that has not is left alone,
      // so its start value is not read early.
      if (child.Started()) child.RenderAt(-1, fire);
      continue;
    }
    // Starting a child only when the timeline reaches it lets it read its start value after
    // earlier children have made their changes.
    child.EnsureStarted();
    child.RenderAt(local, fire);
  }
}

// Nothing fires during the jump. Going to 0 also clears rendered_, so a callback at time 0 fires
// again in the next loop.
void SequenceCore::OnLoopJump(bool toStart) { RenderTimeline(toStart ? 0.0 : static_cast<double>(duration), false); }

void SequenceCore::OnKilled(bool silent) {
  for (Item& it : items_) {
    if (!it.tween) continue;
    if (silent)
      it.tween->KillSilently();
    else
      it.tween->Kill(false);
  }
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Sequence

bool Sequence::Editable(const char* what) const {
  if (!IsActive()) {
    Log::Errorf("Sequence.{}: the sequence is not active", what);
    return false;
  }
  // Items are sorted at startup, so one added later could sit out of time order.
  if (core_->Started()) {
    Log::Errorf("Sequence.{}: the sequence has already started", what);
    return false;
  }
  return true;
}

bool Sequence::Accepts(const Tween& tween, const char* what) const {
  if (!Editable(what)) return false;
  if (!tween.IsActive()) {
    Log::Errorf("Sequence.{}: the tween is empty or killed", what);
    return false;
  }
  const auto& child = tween.Core();
  if (child->InSequence() || child->Started()) {
    Log::Errorf("Sequence.{}: the tween is already in a sequence or has started", what);
    return false;
  }
  // Walks from this sequence up through its parents. Finding the child there means the insert
  // would close a ring of sequences that own each other.
  for (const detail::TweenCore* p = core_.get(); p; p = p->Parent()) {
    if (p == child.get()) {
      Log::Errorf("Sequence.{}: a sequence cannot contain itself", what);
      return false;
    }
  }
  return true;
}

Sequence& Sequence::Append(const Tween& tween) {
  // The length is read before Insert extends it: tweens of 1 and 2 seconds land at 0 and 1, for a
  // total of 3.
  if (Accepts(tween, "Append")) Seq()->Insert(Seq()->duration, tween.Core());
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (Accepts(tween, "Join")) Seq()->Insert(Seq()->LastStart(), tween.Core());
  return *this;
}

Sequence& Sequence::Insert(float atTime, const Tween& tween) {
  if (Accepts(tween, "Insert")) Seq()->Insert(std::max(0.0f, atTime), tween.Core());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  // No item is stored; the gap appears because the next Append starts at the longer length.
  if (Editable("AppendInterval")) Seq()->duration += std::max(0.0f, seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (Editable("PrependInterval")) Seq()->Shift(std::max(0.0f, seconds));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  // A callback adds no length, so a tween appended next starts at the same time and, playing
  // forwards, is rendered after the callback.
  if (Editable("AppendCallback")) Seq()->InsertCallback(Seq()->duration, std::move(fn));
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
  if (Editable("InsertCallback")) Seq()->InsertCallback(std::max(0.0f, atTime), std::move(fn));
  return *this;
}

}  // namespace hr
