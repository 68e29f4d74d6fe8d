/*
 * Solves quadratics by the discriminant and scatters a direction by adding a random sideways
 * offset to it.
 */
#include "game/core/MathExtension.h"

#include <cmath>

#include "engine/math/Random.h"

namespace Brightkit::MathExtension {

int Solve2DegPolynom(float a, float b, float c, float& r1, float& r2) {
  const float d = b * b - 4.0f * a * c;
  // The outputs are left untouched here, so callers must check the count first. For 1, -3, 2 the
  // discriminant is 1, giving r1 = 2 and r2 = 1.
  if (d < 0.0f) return 0;
  if (d == 0.0f) {
    r1 = r2 = -b / (2.0f * a);
    return 1;
  }
  const float root = std::sqrt(d);
  r1 = (root - b) / (2.0f * a);
  r2 = (-b - root) / (2.0f * a);
  return 2;
}

hr::Vector3 RandomVector3(hr::Vector3 direction, float maxAngle, bool normalized) {
  const float length = glm::length(direction);
  // Too short to divide by: it comes back as it is, even when normalized is asked for.
  if (length < 1e-8f) return direction;
  const hr::Vector3 axis = direction / length;
  // A random direction round the axis: a random vector with its part along the axis removed.
  hr::Vector3 side(0.0f);
  for (int tries = 0; tries < 8 && glm::length(side) < 1e-4f; ++tries) {
    const hr::Vector3 r = hr::Random::onUnitSphere();
    side = r - axis * glm::dot(r, axis);
  }
  // If every try fell along the axis, a cross product gives a perpendicular; the helper vector is
  // switched when the axis is nearly vertical, where the product with up would vanish.
  if (glm::length(side) < 1e-4f) side = glm::cross(axis, std::abs(axis.y) < 0.9f ? hr::Vec3::up : hr::Vec3::right);
  side = glm::normalize(side);
  // With length 2 and 30 degrees the offset is at most 1.
  const float offset = hr::Random::Range(0.0f, std::sin(maxAngle * hr::Mathf::Deg2Rad)) * length;
  const hr::Vector3 v = direction + side * offset;
  return normalized ? glm::normalize(v) : v;
}

}  // namespace Brightkit::MathExtension
