/*
 * Answers ray, nearest-point and bounds queries on a WorldShape with closed-form maths, choosing
 * the formula by the shape's kind. RayShape hands boxes and capsules to their own helpers and
 * solves spheres and planes in place; the capsule combines a cylinder test with the sphere test
 * and finds its normal through ClosestOnSegment. Nothing is kept between calls. The ray formulas
 * rely on a unit-length direction, so that t is a world distance comparable with maxDistance.
 */
#include "engine/physics/Geometry.h"

#include <limits>

#include <algorithm>
#include <cmath>

namespace hr::physics_detail {

namespace {

// Slab test in the box's own frame. A rotation keeps lengths, so t found there holds in the world
// too. The ray is inside the box from the last slab entered to the first one left: with half
// extent 1, origin x = -3 and direction +x, t1 = 2 and t2 = 4, so it hits at 2 with normal -x.
bool RayBox(const WorldShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& t, Vector3& normal) {
  const Quaternion inv = glm::conjugate(s.rotation);
  const Vector3 o = inv * (origin - s.center);
  const Vector3 d = inv * dir;
  const Vector3& h = s.halfExtents;
  float tEnter = -Mathf::Infinity, tExit = Mathf::Infinity;
  int enterAxis = -1;
  for (int i = 0; i < 3; ++i) {
    // Dividing by a zero component would give NaN for an origin exactly on a face, so a parallel
    // axis only has to pass the range check.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;  // parallel to this slab and outside it
      continue;
    }
    float t1 = (-h[i] - o[i]) / d[i];
    float t2 = (h[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    // Strictly greater: on an exact edge or corner hit the lower axis keeps the normal.
    if (t1 > tEnter) {
      tEnter = t1;
      enterAxis = i;
    }
    tExit = std::min(tExit, t2);
    if (tEnter > tExit) return false;
  }
  // enterAxis < 0: the ray is parallel to every slab and starts inside; tEnter < 0: starts inside.
  if (enterAxis < 0 || tEnter < 0 || tEnter > maxDistance) return false;
  Vector3 n{0.0f};
  n[enterAxis] = d[enterAxis] > 0 ? -1.0f : 1.0f;
  t = tEnter;
  normal = s.rotation * n;
  return true;
}

// Smallest t >= 0 where the ray enters the sphere (c, r); false when it misses or starts inside.
bool RaySphereEnter(Vector3 c, float r, Vector3 origin, Vector3 dir, float& t) {
  const Vector3 oc = origin - c;
  const float b = glm::dot(oc, dir);
  const float cc = glm::dot(oc, oc) - r * r;
  // Exactly on the surface cc is 0 and passes: moving inwards b is negative, so tt = -b - |b| = 0,
  // while moving outwards tt = -2b is negative and misses.
  if (cc < 0) return false;  // inside
  const float disc = b * b - cc;
  if (disc < 0) return false;
  const float tt = -b - std::sqrt(disc);
  if (tt < 0) return false;
  t = tt;
  return true;
}

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
  const Vector3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // A segment of no length would divide by zero below; it counts as the point a.
  if (len2 <= 0) return a;
  return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

// Takes the nearest of up to three candidates: the side of the cylinder and the two end spheres,
// each accepted only where it really is the capsule's surface.
bool RayCapsule(const WorldShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& t, Vector3& normal) {
  const float r = s.radius;
  const Vector3 onAxis = ClosestOnSegment(s.a, s.b, origin);
  if (glm::dot(origin - onAxis, origin - onAxis) < r * r) return false;  // inside
  float best = Mathf::Infinity;
  // The cylinder between the caps.
  const Vector3 ba = s.b - s.a;
  const float baba = glm::dot(ba, ba);
  if (baba > 1e-12f) {
    const Vector3 oa = origin - s.a;
    const float bard = glm::dot(ba, dir);
    const float baoa = glm::dot(ba, oa);
    // The quadratic is multiplied through by baba to avoid normalising the axis. A is baba times
    // the squared sine of the angle between ray and axis, so it vanishes for a ray along the axis,
    // which can then only enter through an end sphere.
    const float A = baba - bard * bard;
    if (A > 1e-9f * baba) {
      const float B = baba * glm::dot(dir, oa) - baoa * bard;
      const float C = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
      const float disc = B * B - A * C;
      if (disc >= 0) {
        const float tt = (-B - std::sqrt(disc)) / A;
        // Position along the axis scaled by baba: 0 at a, baba at b. For a segment of length 2
        // baba is 4, and a hit halfway along has y = 2.
        const float y = baoa + tt * bard;
        if (tt >= 0 && y > 0 && y < baba) best = tt;
      }
    }
  }
  // The two end spheres: a hit on either is on the surface only beyond its end of the segment.
  for (int end = 0; end < 2; ++end) {
    float tt;
    if (RaySphereEnter(end == 0 ? s.a : s.b, r, origin, dir, tt) && tt < best) {
      const float y = glm::dot(origin + dir * tt - s.a, ba);
      const bool beyond = end == 0 ? y <= 0 : y >= baba;
      // When the segment has practically no length the capsule is a sphere, and the side of the
      // segment no longer matters.
      if (beyond || baba <= 1e-12f) best = tt;
    }
  }
  if (best > maxDistance) return false;
  t = best;
  const Vector3 p = origin + dir * best;
  normal = V3::Normalized(p - ClosestOnSegment(s.a, s.b, p));
  return true;
}

}  // namespace

// t and normal are written only on a hit, so a caller's values survive a miss.
bool RayShape(const WorldShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& t, Vector3& normal) {
  switch (s.kind) {
    case ShapeKind::Box:
      return RayBox(s, origin, dir, maxDistance, t, normal);
    case ShapeKind::Sphere: {
      float tt;
      if (!RaySphereEnter(s.center, s.radius, origin, dir, tt) || tt > maxDistance) return false;
      t = tt;
      normal = V3::Normalized(origin + dir * tt - s.center);
      return true;
    }
    case ShapeKind::Capsule:
      return RayCapsule(s, origin, dir, maxDistance, t, normal);
    case ShapeKind::Plane: {
      // A half-space: met from above only, like any solid met from outside.
      const float height = glm::dot(origin - s.center, s.normal);
      const float approach = -glm::dot(dir, s.normal);
      // Rejecting approach <= 0 also keeps the division below from meeting zero. From height 3,
      // going down at 45 degrees, approach is about 0.707 and t about 4.24.
      if (height < 0 || approach <= 0) return false;
      const float tt = height / approach;
      if (tt > maxDistance) return false;
      t = tt;
      normal = s.normal;
      return true;
    }
  }
  return false;
}

Vector3 ClosestPointOnShape(const WorldShape& s, Vector3 p) {
  switch (s.kind) {
    case ShapeKind::Box: {
      const Vector3 local = glm::conjugate(s.rotation) * (p - s.center);
      const Vector3 clamped = glm::clamp(local, -s.halfExtents, s.halfExtents);
      // Returns p itself instead of rotating it back, so an inside point comes out bit for bit the
      // same.
      if (clamped == local) return p;
      return s.center + s.rotation * clamped;
    }
    case ShapeKind::Sphere: {
      const Vector3 d = p - s.center;
      const float len = glm::length(d);
      if (len <= s.radius) return p;
      // Here len is greater than the radius, so it is not zero.
      return s.center + d * (s.radius / len);
    }
    case ShapeKind::Capsule: {
      const Vector3 q = ClosestOnSegment(s.a, s.b, p);
      const Vector3 d = p - q;
      const float len = glm::length(d);
      if (len <= s.radius) return p;
      return q + d * (s.radius / len);
    }
    case ShapeKind::Plane: {
      const float height = glm::dot(p - s.center, s.normal);
      return height <= 0 ? p : p - s.normal * height;
    }
  }
  return p;
}

void ShapeBounds(const WorldShape& s, Vector3& min, Vector3& max) {
  switch (s.kind) {
    case ShapeKind::Box: {
      const glm::mat3 m = glm::mat3_cast(s.rotation);
      Vector3 e{0.0f};
      // Each rotated half axis adds its absolute reach along x, y and z. A cube of half extent 1
      // turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 along x and z, and still 1 along
      // y.
      for (int i = 0; i < 3; ++i) e += glm::abs(m[i]) * s.halfExtents[i];
      min = s.center - e;
      max = s.center + e;
      return;
    }
    case ShapeKind::Sphere:
      min = s.center - Vector3(s.radius);
      max = s.center + Vector3(s.radius);
      return;
    case ShapeKind::Capsule:
      min = glm::min(s.a, s.b) - Vector3(s.radius);
      max = glm::max(s.a, s.b) + Vector3(s.radius);
      return;
    case ShapeKind::Plane:
      // Largest finite values rather than infinities: adding min and max for a centre gives 0,
      // where opposite infinities would give NaN.
      min = Vector3(-std::numeric_limits<float>::max());
      max = Vector3(std::numeric_limits<float>::max());
      return;
  }
}

}  // namespace hr::physics_detail
