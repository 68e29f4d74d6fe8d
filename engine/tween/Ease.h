// Easing functions: the standard set (in, out, in-out of sine, quad, cubic, quart, quint, expo, circ,
// back, elastic, bounce) mapping normalised time 0..1 to progress. Depends on nothing but math.
#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <string_view>

namespace hr {

enum class Ease {
  Unset,  // the default ease (OutQuad)
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// A custom ease: normalised time in, progress out (may leave 0..1 to overshoot).
using EaseFunction = std::function<float(float)>;

// Anything with `float Evaluate(float) const`, such as an animation curve.
template <class C>
concept EvaluableCurve = requires(const C& c, float t) {
  { c.Evaluate(t) } -> std::convertible_to<float>;
};

namespace Easing {

inline constexpr Ease kDefault = Ease::OutQuad;

// Progress at normalised time t (clamped to 0..1). Every ease gives exactly 0 at 0 and 1 at 1.
float Evaluate(Ease ease, float t);

// "OutCubic" and so on; nullopt for an unknown name.
std::optional<Ease> FromName(std::string_view name);
const char* Name(Ease ease);

}  // namespace Easing

}  // namespace hr
