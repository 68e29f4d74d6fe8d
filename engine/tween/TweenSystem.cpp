// Stepping the running tweens once per frame (scaled and unscaled) or on demand (manual), with
// additions during a step held back until it ends.
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace hr {

TweenSystem* TweenSystem::Current() {
  Engine* e = Engine::TryCurrent();
  if (!e) {
    Log::Error("Tweens: no engine is running; the tween is dropped");
    return nullptr;
  }
  return &e->GetOrAddSubsystem<TweenSystem>();
}

// Tweens added while walking wait in pending_ and join when the outermost walk ends, so the list is
// never changed under a walk; killed ones are dropped then too.
template <class F>
void TweenSystem::Walk(F&& f) {
  ++walking_;
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    const std::shared_ptr<detail::TweenCore> t = tweens_[i];  // keeps it alive through its callbacks
    if (t->State() == TweenState::Killed || t->InSequence()) continue;
    f(*t);
  }
  if (--walking_ == 0) Compact();
}

void TweenSystem::Compact() {
  std::erase_if(tweens_, [](const auto& t) { return t->State() == TweenState::Killed || t->InSequence(); });
  for (auto& t : pending_)
    if (t->State() != TweenState::Killed && !t->InSequence()) tweens_.push_back(std::move(t));
  pending_.clear();
}

void TweenSystem::OnAfterUpdate() {
  Engine* e = Engine::TryCurrent();
  if (!e) return;
  const TimeState& time = e->GetTimeState();
  Walk([&](detail::TweenCore& t) {
    switch (t.updateType) {
      case UpdateType::Scaled:
        t.Update(time.deltaTime);
        break;
      case UpdateType::Unscaled:
        t.Update(time.unscaledDeltaTime);
        break;
      case UpdateType::Manual:
        // Not stepped here, but a destroyed target still ends it.
        if (!t.Alive()) t.KillSilently();
        break;
    }
  });
}

void TweenSystem::ManualUpdate(float dt) {
  Walk([&](detail::TweenCore& t) {
    if (t.updateType == UpdateType::Manual) t.Update(dt);
  });
}

void TweenSystem::Add(std::shared_ptr<detail::TweenCore> tween) {
  if (!tween) return;
  if (walking_ > 0)
    pending_.push_back(std::move(tween));
  else
    tweens_.push_back(std::move(tween));
}

int TweenSystem::Kill(const Object& target, bool complete) {
  int n = 0;
  // Pending tweens first join the list so they can be found.
  if (walking_ == 0) Compact();
  auto kill = [&](detail::TweenCore& t) {
    if (t.HasTarget() && t.Target() == &target) {
      t.Kill(complete);
      ++n;
    }
  };
  Walk(kill);
  for (size_t i = 0; i < pending_.size(); ++i) {
    const auto t = pending_[i];
    if (t->State() != TweenState::Killed && !t->InSequence()) kill(*t);
  }
  return n;
}

int TweenSystem::KillAll(bool complete) {
  int n = 0;
  if (walking_ == 0) Compact();
  Walk([&](detail::TweenCore& t) {
    t.Kill(complete);
    ++n;
  });
  for (size_t i = 0; i < pending_.size(); ++i) {
    const auto t = pending_[i];
    if (t->State() != TweenState::Killed && !t->InSequence()) {
      t->Kill(complete);
      ++n;
    }
  }
  return n;
}

bool TweenSystem::IsTweening(const Object& target) const {
  auto match = [&](const auto& t) {
    return t->State() != TweenState::Killed && !t->InSequence() && t->HasTarget() && t->Target() == &target;
  };
  return std::any_of(tweens_.begin(), tweens_.end(), match) || std::any_of(pending_.begin(), pending_.end(), match);
}

int TweenSystem::ActiveCount() const {
  auto live = [](const auto& t) { return t->State() != TweenState::Killed && !t->InSequence(); };
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), live) +
                          std::count_if(pending_.begin(), pending_.end(), live));
}

int TweenSystem::PlayingCount() const {
  auto playing = [](const auto& t) { return t->State() == TweenState::Playing && !t->InSequence(); };
  return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), playing) +
                          std::count_if(pending_.begin(), pending_.end(), playing));
}

}  // namespace hr
