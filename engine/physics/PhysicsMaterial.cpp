/*
 * Cleans up material values, blends the values of two touching surfaces into one and registers the
 * material fields and combine modes with reflection. One field template serves both the plain
 * settings and the asset, so a field added there reaches both.
 */
#include "engine/physics/PhysicsMaterial.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/reflect/Reflect.h"

namespace hr {

// Works on a copy, so the source stays as it is. Finite values move to the nearest limit, others
// take the default: friction -2 gives 0, bounciness 1.5 gives 1, NaN friction gives 0.6.
PhysicsMaterialSettings PhysicsMaterialSettings::Valid(std::string* problem) const {
  PhysicsMaterialSettings v = *this;
  const PhysicsMaterialSettings defaults;
  std::string what;
  if (!std::isfinite(friction) || friction < 0) {
    v.friction = std::isfinite(friction) ? 0.0f : defaults.friction;
    what += fmt::format("friction {} must be 0 or more; using {}", friction, v.friction);
  }
  if (!std::isfinite(bounciness) || bounciness < 0 || bounciness > 1) {
    v.bounciness = std::isfinite(bounciness) ? std::clamp(bounciness, 0.0f, 1.0f) : defaults.bounciness;
    if (!what.empty()) what += "; ";
    what += fmt::format("bounciness {} must be within 0..1; using {}", bounciness, v.bounciness);
  }
  // Assigned even when empty, which clears an old message in the caller's string.
  if (problem) *problem = std::move(what);
  return v;
}

float CombineMaterialValue(PhysicsMaterialCombine a, PhysicsMaterialCombine b, float va, float vb) {
  // Relies on the enum's declaration order as precedence. Average against Multiply picks Multiply,
  // so 0.5 and 0.4 give 0.2 rather than 0.45.
  switch (std::max(a, b)) {
    case PhysicsMaterialCombine::Minimum:
      return std::min(va, vb);
    case PhysicsMaterialCombine::Multiply:
      return va * vb;
    case PhysicsMaterialCombine::Maximum:
      return std::max(va, vb);
    case PhysicsMaterialCombine::Average:
      break;
  }
  return (va + vb) * 0.5f;
}

namespace {
// The one list of a material's fields, for the asset and for the settings written on a collider.
template <class T>
void MaterialFields(reflect::TypeBuilder<T>& t) {
  HR_FIELD(friction);
  HR_FIELD(bounciness);
  HR_FIELD(frictionCombine);
  HR_FIELD(bounceCombine);
}

[[maybe_unused]] const bool kCombineRegistered = reflect::RegisterEnum<PhysicsMaterialCombine>(
    "PhysicsMaterialCombine", {{"Average", PhysicsMaterialCombine::Average},
                               {"Minimum", PhysicsMaterialCombine::Minimum},
                               {"Multiply", PhysicsMaterialCombine::Multiply},
                               {"Maximum", PhysicsMaterialCombine::Maximum}});
}  // namespace

}  // namespace hr

HR_REFLECT(hr::PhysicsMaterialSettings) { hr::MaterialFields(t); }

HR_REFLECT(hr::PhysicsMaterial) { hr::MaterialFields(t); }
