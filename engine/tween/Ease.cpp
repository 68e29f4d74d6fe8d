// Easing table on top of tweeny's easing functors; the end points are pinned because tweeny's
// exponential eases stop short of them (In(0) = 0.000977, Out(1) = 0.999023).
#include "engine/tween/Ease.h"

#include <tweeny/easing.h>

#include <array>
#include <cmath>
#include <cstdint>
#include "engine/reflect/Reflect.h"
#include "engine/tween/TweenCore.h"

namespace hr::Easing {

namespace {

// One row of the ease table, used both to evaluate an ease and to translate its name.
struct Entry {
  Ease ease;
  const char* name;
  float (*fn)(float);
};

// Fixes the start and end of a tweeny functor at 0 and 1, which leaves a function of time alone
// whose address fits the table's pointer type.
template <class E>
float Run(float t) {
  return E::run(t, 0.0f, 1.0f);
}

using tweeny::easing;
// Find indexes this table by enum value, so the rows must keep the order in which Ease declares
// its values, and a new ease needs its row at the same position. A size larger than the number of
// rows would leave null names and functions at the end.
constexpr std::array<Entry, 32> kTable{{
    {Ease::Unset, "Unset", &Run<easing::quadraticOutEasing>},
    {Ease::Linear, "Linear", &Run<easing::linearEasing>},
    {Ease::InSine, "InSine", &Run<easing::sinusoidalInEasing>},
    {Ease::OutSine, "OutSine", &Run<easing::sinusoidalOutEasing>},
    {Ease::InOutSine, "InOutSine", &Run<easing::sinusoidalInOutEasing>},
    {Ease::InQuad, "InQuad", &Run<easing::quadraticInEasing>},
    {Ease::OutQuad, "OutQuad", &Run<easing::quadraticOutEasing>},
    {Ease::InOutQuad, "InOutQuad", &Run<easing::quadraticInOutEasing>},
    {Ease::InCubic, "InCubic", &Run<easing::cubicInEasing>},
    {Ease::OutCubic, "OutCubic", &Run<easing::cubicOutEasing>},
    {Ease::InOutCubic, "InOutCubic", &Run<easing::cubicInOutEasing>},
    {Ease::InQuart, "InQuart", &Run<easing::quarticInEasing>},
    {Ease::OutQuart, "OutQuart", &Run<easing::quarticOutEasing>},
    {Ease::InOutQuart, "InOutQuart", &Run<easing::quarticInOutEasing>},
    {Ease::InQuint, "InQuint", &Run<easing::quinticInEasing>},
    {Ease::OutQuint, "OutQuint", &Run<easing::quinticOutEasing>},
    {Ease::InOutQuint, "InOutQuint", &Run<easing::quinticInOutEasing>},
    {Ease::InExpo, "InExpo", &Run<easing::exponentialInEasing>},
    {Ease::OutExpo, "OutExpo", &Run<easing::exponentialOutEasing>},
    {Ease::InOutExpo, "InOutExpo", &Run<easing::exponentialInOutEasing>},
    {Ease::InCirc, "InCirc", &Run<easing::circularInEasing>},
    {Ease::OutCirc, "OutCirc", &Run<easing::circularOutEasing>},
    {Ease::InOutCirc, "InOutCirc", &Run<easing::circularInOutEasing>},
    {Ease::InElastic, "InElastic", &Run<easing::elasticInEasing>},
    {Ease::OutElastic, "OutElastic", &Run<easing::elasticOutEasing>},
    {Ease::InOutElastic, "InOutElastic", &Run<easing::elasticInOutEasing>},
    {Ease::InBack, "InBack", &Run<easing::backInEasing>},
    {Ease::OutBack, "OutBack", &Run<easing::backOutEasing>},
    {Ease::InOutBack, "InOutBack", &Run<easing::backInOutEasing>},
    {Ease::InBounce, "InBounce", &Run<easing::bounceInEasing>},
    {Ease::OutBounce, "OutBounce", &Run<easing::bounceOutEasing>},
    {Ease::InOutBounce, "InOutBounce", &Run<easing::bounceInOutEasing>},
}};

// Content files name eases and loop kinds ("OutCubic", "Yoyo").
[[maybe_unused]] const bool kEaseNames = [] {
  // Runs once as a side effect of initialising the constant. Building the list from kTable keeps
  // the registered names equal to those FromName accepts.
  reflect::EnumInfo info;
  info.name = "Ease";
  for (const Entry& e : kTable) info.values.emplace_back(e.name, static_cast<int64_t>(e.ease));
  reflect::Registry::Instance().AddEnum(typeid(Ease), std::move(info));
  return reflect::RegisterEnum<LoopType>(
      "LoopType", {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}});
}();

// A negative value turns into a huge size_t, so one comparison rejects values on both sides of the
// table.
const Entry* Find(Ease e) {
  const auto i = static_cast<size_t>(e);
  return i < kTable.size() ? &kTable[i] : nullptr;
}

}  // namespace

// The ends are answered before the lookup, so no functor sees a time outside the open range 0 to
// 1. OutQuad at 0.5 gives 0.75; an ease outside the table falls back to linear progress.
float Evaluate(Ease ease, float t) {
  if (!(t > 0.0f)) return 0.0f;  // also catches NaN
  if (t >= 1.0f) return 1.0f;
  const Entry* e = Find(ease);
  return e ? e->fn(t) : t;
}

// The match is exact and case-sensitive: "OutCubic" is found, "outcubic" is not.
std::optional<Ease> FromName(std::string_view name) {
  for (const Entry& e : kTable)
    if (name == e.name) return e.ease;
  return std::nullopt;
}

// "Unknown" is not a table name, so FromName does not turn it back into an ease.
const char* Name(Ease ease) {
  const Entry* e = Find(ease);
  return e ? e->name : "Unknown";
}

}  // namespace hr::Easing
