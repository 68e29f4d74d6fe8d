// Small helpers shared by the physics components (colliders, bodies, joints) and the world's parts.
// Internal to the physics module; no Bullet here.
#pragma once

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace hr::physics_detail {

inline bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The running engine's physics world, or none (no engine, or physics not installed).
inline PhysicsWorld* WorldOf() {
  Engine* e = Engine::TryCurrent();
  return e ? e->GetSubsystem<PhysicsWorld>() : nullptr;
}

}  // namespace hr::physics_detail
