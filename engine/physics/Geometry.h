// Exact world-space shapes of colliders for ray casts and closest points (no Bullet margins).
// Internal to the physics module; depends only on the math module.
#pragma once

#include "engine/math/Math.h"

namespace hr::physics_detail {

enum class ShapeKind { Box, Sphere, Capsule, Plane };

// A collider's shape placed in the world, scale already applied.
struct WorldShape {
  ShapeKind kind = ShapeKind::Box;
  Vector3 center{0.0f};              // box or sphere centre
  Quaternion rotation{1, 0, 0, 0};   // box orientation
  Vector3 halfExtents{0.5f};         // box
  float radius = 0.5f;               // sphere, capsule
  Vector3 a{0.0f}, b{0.0f};          // capsule segment ends
  Vector3 normal{0.0f, 1.0f, 0.0f};  // plane, through center: the solid lies below it
};

// First surface met by the ray origin + t * dir (dir unit length) with 0 <= t <= maxDistance.
// An origin inside the shape meets nothing (the shape is behind its start); an origin on the surface
// moving inwards meets it at t = 0.
bool RayShape(const WorldShape& s, Vector3 origin, Vector3 dir, float maxDistance, float& t, Vector3& normal);

// The point of the shape nearest to p; p itself when p is inside.
Vector3 ClosestPointOnShape(const WorldShape& s, Vector3 p);

// World axis-aligned bounds of the shape.
void ShapeBounds(const WorldShape& s, Vector3& min, Vector3& max);

}  // namespace hr::physics_detail
