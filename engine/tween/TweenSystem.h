// The engine subsystem that owns and steps running tweens: scaled and unscaled ones after routines
// each frame (Engine phase OnAfterUpdate), manual ones only through ManualUpdate.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenCore.h"

namespace hr {

class TweenSystem final : public Subsystem {
 public:
  TweenSystem() = default;

  // The current engine's system, made on first use; null (logged) when no engine runs.
  static TweenSystem* Current();

  void OnAfterUpdate() override;
  // Advances every manual tween by dt seconds.
  void ManualUpdate(float dt);

  // Starts stepping a new tween (during a step it joins after the walk).
  void Add(std::shared_ptr<detail::TweenCore> tween);
  // Kills the tweens tied to target; returns how many.
  int Kill(const Object& target, bool complete);
  int KillAll(bool complete);
  bool IsTweening(const Object& target) const;
  // Tweens alive (playing, paused, delayed or complete but kept), not counting sequence children.
  int ActiveCount() const;
  int PlayingCount() const;

 private:
  template <class F>
  void Walk(F&& f);
  void Compact();

  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  std::vector<std::shared_ptr<detail::TweenCore>> pending_;
  int walking_ = 0;
};

}  // namespace hr
