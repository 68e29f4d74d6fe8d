// The kinds of tween and their factories.
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/tween/CatmullRom.h"
#include "engine/tween/TweenSystem.h"

namespace hr::Tweens {

namespace {

using detail::TweenCore;
using detail::ValueCore;

// The factories pass their own name so the log says which call was wrong; Register checks again
// for tweens made by hand. A duration of 0 lands on the end value in the first step after the
// delay.
float ValidDuration(float d, const char* what) {
  if (std::isfinite(d) && d >= 0) return d;
  Log::Errorf("Tweens.{}: duration {} is not a finite non-negative number; using 0", what, d);
  return 0;
}

// Where a transform tween reads and writes: world or local pose.
struct Space {
  // Not owned: a core using a Space must also be given this transform as its target, so that it
  // dies before touching a destroyed one.
  Transform* t;
  bool local;
  Vector3 Get() const { return local ? t->LocalPosition() : t->Position(); }
  void Set(Vector3 p) const {
    if (local)
      t->SetLocalPosition(p);
    else
      t->SetPosition(p);
  }
};

// get is called when the tween starts, after its delay, so the motion begins wherever the
// transform then stands. SetTarget keeps get and set, which hold a bare pointer to t, from being
// stepped once t is destroyed.
Tween Vector3Tween(Transform& t, Vector3 to, float duration, std::function<Vector3()> get,
                   std::function<void(const Vector3&)> set) {
  auto core = std::make_shared<ValueCore<Vector3>>();
  core->getter = std::move(get);
  core->setter = std::move(set);
  core->end = to;
  core->duration = duration;
  core->SetTarget(&t);
  return Register(core);
}

// Shortest-way rotation between two orientations.
class QuatCore final : public TweenCore {
 public:
  Transform* t = nullptr;
  bool local = false;
  Quaternion start{1, 0, 0, 0}, end{1, 0, 0, 0};

 protected:
  void OnStartup() override { start = local ? t->LocalRotation() : t->Rotation(); }
  // The loop number is ignored, so Incremental loops repeat the same turn.
  void Apply(float p, int, bool) override {
    const Quaternion q = glm::normalize(glm::slerp(start, end, p));
    if (local)
      t->SetLocalRotation(q);
    else
      t->SetRotation(q);
  }
};

Tween RotateTween(Transform& t, bool local, Quaternion to, float duration) {
  auto core = std::make_shared<QuatCore>();
  core->t = &t;
  core->local = local;
  core->end = glm::normalize(to);
  core->duration = duration;
  core->SetTarget(&t);
  return Register(core);
}

Tween EulerTween(Transform& t, bool local, Vector3 toEuler, float duration, RotateMode mode) {
  // One quaternion cannot tell 270 degrees from -90, so Fast turns 90 the other way. The other
  // mode lerps the angles themselves: 0 to 720 stands at 180 after a quarter of the eased
  // progress.
  if (mode == RotateMode::Fast) return RotateTween(t, local, Quat::Euler(toEuler), duration);
  Transform* tr = &t;
  return Vector3Tween(
      t, toEuler, duration, [tr, local] { return local ? tr->LocalEulerAngles() : tr->EulerAngles(); },
      [tr, local](const Vector3& e) {
        if (local)
          tr->SetLocalRotation(Quat::Euler(e));
        else
          tr->SetRotation(Quat::Euler(e));
      });
}

class PathCore final : public TweenCore {
 public:
  Space space{};
  std::vector<Vector3> points;
  int resolution = 10;

 protected:
  // Built at the start rather than in the factory, because the curve begins at the position the
  // transform has once the delay is over.
  void OnStartup() override {
    std::vector<Vector3> all;
    all.reserve(points.size() + 1);
    const Vector3 from = space.Get();
    all.push_back(from);
    // Points nearly equal to the last one kept are dropped, so that no two neighbours coincide.
    // Starting at A with points A, A, B, only A and B remain.
    for (const Vector3& p : points)
      if (glm::length(p - all.back()) > 1e-6f) all.push_back(p);
    path_ = CatmullRomPath(std::move(all), resolution);
  }
  void Apply(float p, int, bool) override { space.Set(path_.Evaluate(p)); }

 private:
  CatmullRomPath path_;
};

Tween PathTween(Transform& t, bool local, std::vector<Vector3> points, float duration, int resolution) {
  auto core = std::make_shared<PathCore>();
  core->space = {&t, local};
  core->points = std::move(points);
  core->resolution = std::max(1, resolution);
  core->duration = duration;
  core->SetTarget(&t);
  return Register(core);
}

class JumpCore final : public TweenCore {
 public:
  Space space{};
  Vector3 start{0}, end{0};
  float height = 1;
  int jumps = 1;

 protected:
  void OnStartup() override { start = space.Get(); }
  void Apply(float p, int, bool) override {
    // Only the lift uses the clamped progress. The straight line below uses p itself, so an
    // overshooting ease passes the end without starting another bounce.
    const float q = std::clamp(p, 0.0f, 1.0f);
    // Each bounce is a parabola: 4 s (1 - s) peaks at 1 half way through it.
    const float s = q * static_cast<float>(jumps) - std::floor(q * static_cast<float>(jumps));
    // With 2 jumps and height 3, progress 0.25 gives s 0.5 and a lift of 3; progress 0.5 gives s
    // 0, touching down between the bounces.
    const float lift = q >= 1.0f ? 0.0f : height * 4.0f * s * (1.0f - s);
    space.Set(start + (end - start) * p + Vector3(0, lift, 0));
  }
};

Tween JumpTween(Transform& t, bool local, Vector3 to, float height, int jumps, float duration) {
  auto core = std::make_shared<JumpCore>();
  core->space = {&t, local};
  core->end = to;
  core->height = height;
  core->jumps = std::max(1, jumps);
  core->duration = duration;
  core->ease = Ease::Linear;
  core->SetTarget(&t);
  return Register(core);
}

class ShakeCore final : public TweenCore {
 public:
  Transform* t = nullptr;
  float strength = 1;
  bool fadeOut = false;

 protected:
  // Offsets are taken from this stored position, not the current one, so they do not add up from
  // step to step. Other changes to the local position during the shake are overwritten.
  void OnStartup() override { origin_ = t->LocalPosition(); }
  void Apply(float p, int, bool) override {
    if (p >= 1.0f) {
      t->SetLocalPosition(origin_);
      return;
    }
    const float amount = fadeOut ? strength * (1.0f - p) : strength;
    t->SetLocalPosition(origin_ + Random::insideUnitSphere() * amount);
  }
  void OnKilled(bool silent) override {
    // A silent kill may mean the transform is gone, so it is not touched. Before the start origin_
    // is still zero, and restoring it would throw the transform to its parent's origin.
    if (!silent && Started()) t->SetLocalPosition(origin_);
  }

 private:
  Vector3 origin_{0};
};

class FadeCore final : public TweenCore {
 public:
  std::function<Color()> getter;
  std::function<void(const Color&)> setter;
  float end = 1;

 protected:
  void OnStartup() override { start_ = getter().a; }
  void Apply(float p, int loop, bool) override {
    Color c = getter();
    // Incremental loops continue past the end value: going from 0 to 0.25, loop 2 at progress 0
    // gives 0.5. The result is not clamped here.
    c.a = start_ + (end - start_) * (static_cast<float>(loop) + p);
    setter(c);
  }

 private:
  float start_ = 0;
};

// Writes nothing; it lets time pass until the state machine raises onComplete.
class CallCore final : public TweenCore {
 protected:
  void Apply(float, int, bool) override {}
};

}  // namespace

Tween Register(std::shared_ptr<detail::TweenCore> core) {
  if (!core) return {};
  core->duration = ValidDuration(core->duration, "Register");
  TweenSystem* system = TweenSystem::Current();
  if (!system) {
    // Without an engine the caller still gets a handle, but to a tween already killed, whose
    // callbacks do not fire.
    core->KillSilently();
    return Tween(core);
  }
  system->Add(core);
  return Tween(std::move(core));
}

Tween Move(Transform& t, Vector3 to, float duration) {
  Transform* tr = &t;
  return Vector3Tween(
      t, to, ValidDuration(duration, "Move"), [tr] { return tr->Position(); },
      [tr](const Vector3& v) { tr->SetPosition(v); });
}

Tween LocalMove(Transform& t, Vector3 to, float duration) {
  Transform* tr = &t;
  return Vector3Tween(
      t, to, ValidDuration(duration, "LocalMove"), [tr] { return tr->LocalPosition(); },
      [tr](const Vector3& v) { tr->SetLocalPosition(v); });
}

Tween Rotate(Transform& t, Vector3 toEuler, float duration, RotateMode mode) {
  return EulerTween(t, false, toEuler, ValidDuration(duration, "Rotate"), mode);
}
Tween Rotate(Transform& t, Quaternion to, float duration) {
  return RotateTween(t, false, to, ValidDuration(duration, "Rotate"));
}
Tween LocalRotate(Transform& t, Vector3 toEuler, float duration, RotateMode mode) {
  return EulerTween(t, true, toEuler, ValidDuration(duration, "LocalRotate"), mode);
}
Tween LocalRotate(Transform& t, Quaternion to, float duration) {
  return RotateTween(t, true, to, ValidDuration(duration, "LocalRotate"));
}

Tween Scale(Transform& t, Vector3 to, float duration) {
  Transform* tr = &t;
  return Vector3Tween(
      t, to, ValidDuration(duration, "Scale"), [tr] { return tr->LocalScale(); },
      [tr](const Vector3& v) { tr->SetLocalScale(v); });
}
Tween Scale(Transform& t, float to, float duration) { return Scale(t, Vector3(to), duration); }

Tween Path(Transform& t, std::vector<Vector3> points, float duration, int resolution) {
  return PathTween(t, false, std::move(points), ValidDuration(duration, "Path"), resolution);
}
Tween LocalPath(Transform& t, std::vector<Vector3> points, float duration, int resolution) {
  return PathTween(t, true, std::move(points), ValidDuration(duration, "LocalPath"), resolution);
}

Tween Jump(Transform& t, Vector3 to, float height, int jumps, float duration) {
  return JumpTween(t, false, to, height, jumps, ValidDuration(duration, "Jump"));
}
Tween LocalJump(Transform& t, Vector3 to, float height, int jumps, float duration) {
  return JumpTween(t, true, to, height, jumps, ValidDuration(duration, "LocalJump"));
}

Tween ShakePosition(Transform& t, float duration, float strength, bool fadeOut) {
  auto core = std::make_shared<ShakeCore>();
  core->t = &t;
  core->strength = strength;
  core->fadeOut = fadeOut;
  core->duration = ValidDuration(duration, "ShakePosition");
  core->ease = Ease::Linear;
  core->SetTarget(&t);
  return Register(core);
}

Tween ColorTo(std::function<Color()> getter, std::function<void(const Color&)> setter, Color to, float duration) {
  return To<Color>(std::move(getter), std::move(setter), to, ValidDuration(duration, "ColorTo"));
}

// No target is set here, so if the callbacks use an object the caller has to tie the tween to it.
Tween Fade(std::function<Color()> getter, std::function<void(const Color&)> setter, float toAlpha, float duration) {
  auto core = std::make_shared<FadeCore>();
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->end = toAlpha;
  core->duration = ValidDuration(duration, "Fade");
  return Register(core);
}

// The wait is the tween's duration, not its delay, and fn is its onComplete. A plain kill
// therefore cancels the call, but a kill with complete set runs fn at once.
Tween DelayedCall(float delay, std::function<void()> fn, bool unscaled) {
  auto core = std::make_shared<CallCore>();
  core->duration = ValidDuration(delay, "DelayedCall");
  core->ease = Ease::Linear;
  core->onComplete = std::move(fn);
  core->updateType = unscaled ? UpdateType::Unscaled : UpdateType::Scaled;
  return Register(core);
}

Sequence CreateSequence() {
  auto core = std::make_shared<detail::SequenceCore>();
  core->ease = Ease::Linear;
  // Register takes a copy as the base type; the typed pointer is kept for the Sequence handle.
  // With no engine the sequence comes back already killed.
  Register(core);
  return Sequence(core);
}

void ManualUpdate(float dt) {
  if (TweenSystem* s = TweenSystem::Current()) s->ManualUpdate(dt);
}

// Tweens inside a sequence are passed over, as the system does not walk them. Without an engine
// the call logs an error and returns 0.
int Kill(const Object& target, bool complete) {
  TweenSystem* s = TweenSystem::Current();
  return s ? s->Kill(target, complete) : 0;
}

int KillAll(bool complete) {
  TweenSystem* s = TweenSystem::Current();
  return s ? s->KillAll(complete) : 0;
}

// Even this query goes through Current, so it makes the system on first use and logs an error when
// no engine runs. Paused tweens and completed ones that were kept also count.
bool IsTweening(const Object& target) {
  TweenSystem* s = TweenSystem::Current();
  return s && s->IsTweening(target);
}

}  // namespace hr::Tweens
