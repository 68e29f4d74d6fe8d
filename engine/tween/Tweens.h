// Making tweens: transforms (position, rotation, scale, paths, jumps, shakes), values through a
// getter and a setter, colours and alphas, delayed calls and sequences; plus the global controls.
// Every tween made here runs on the current engine's TweenSystem and starts on the next tween step.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace hr {

// Fast: the shortest way, never more than 180 degrees. FastBeyond360: interpolates the Euler angles,
// so a turn of 360 or more is a full spin.
enum class RotateMode { Fast, FastBeyond360 };

namespace Tweens {

// Starts stepping a tween made by hand (the factories below do it themselves).
Tween Register(std::shared_ptr<detail::TweenCore> core);

// Transforms. The tween is tied to the transform.
Tween Move(Transform& t, Vector3 to, float duration);
Tween LocalMove(Transform& t, Vector3 to, float duration);
Tween Rotate(Transform& t, Vector3 toEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween Rotate(Transform& t, Quaternion to, float duration);
Tween LocalRotate(Transform& t, Vector3 toEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& t, Quaternion to, float duration);
Tween Scale(Transform& t, Vector3 to, float duration);
Tween Scale(Transform& t, float to, float duration);
// A Catmull-Rom curve from the current position through every point (full 3-D), moved along at
// constant speed; resolution is the number of samples per segment used to measure it.
Tween Path(Transform& t, std::vector<Vector3> points, float duration, int resolution = 10);
Tween LocalPath(Transform& t, std::vector<Vector3> points, float duration, int resolution = 10);
// Jumps from the current position to `to`, rising `height` on each of `jumps` bounces. Linear ease
// unless set otherwise.
Tween Jump(Transform& t, Vector3 to, float height, int jumps, float duration);
Tween LocalJump(Transform& t, Vector3 to, float height, int jumps, float duration);
// Each step moves the local position to its start plus a random point inside a sphere of radius
// strength (shrinking over the tween when fadeOut); puts it back when it ends or is killed.
Tween ShakePosition(Transform& t, float duration, float strength = 1, bool fadeOut = false);

// Values through a getter and a setter. Bind the tween to an object with SetTarget when the setter
// touches one.
template <class T>
Tween To(std::function<T()> getter, std::function<void(const T&)> setter, T to, float duration) {
  auto core = std::make_shared<detail::ValueCore<T>>();
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->end = to;
  core->duration = duration;
  return Register(core);
}
inline Tween To(std::function<float()> g, std::function<void(const float&)> s, float to, float d) {
  return To<float>(std::move(g), std::move(s), to, d);
}
inline Tween To(std::function<int()> g, std::function<void(const int&)> s, int to, float d) {
  return To<int>(std::move(g), std::move(s), to, d);
}
// A value from `from` to `to`, handed to onValue at every step.
template <class T>
Tween Value(T from, T to, float duration, std::function<void(const T&)> onValue) {
  auto core = std::make_shared<detail::ValueCore<T>>();
  core->setter = std::move(onValue);
  core->start = from;
  core->hasFrom = true;
  core->end = to;
  core->duration = duration;
  return Register(core);
}
inline Tween Value(float from, float to, float duration, std::function<void(const float&)> onValue) {
  return Value<float>(from, to, duration, std::move(onValue));
}
// A colour, or only its alpha (the other channels are read back at every step).
Tween ColorTo(std::function<Color()> getter, std::function<void(const Color&)> setter, Color to, float duration);
Tween Fade(std::function<Color()> getter, std::function<void(const Color&)> setter, float toAlpha, float duration);

// Calls fn once after delay seconds (real seconds when unscaled). Kill the tween to cancel.
Tween DelayedCall(float delay, std::function<void()> fn, bool unscaled = false);

Sequence CreateSequence();

// Advances every manual tween of the current engine by dt seconds.
void ManualUpdate(float dt);
// Kills the tweens tied to target; returns how many.
int Kill(const Object& target, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const Object& target);

}  // namespace Tweens
}  // namespace hr
