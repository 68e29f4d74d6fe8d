/*
 * Keeps a body's settings, velocities and queued forces on the component and hands them to
 * PhysicsWorld while the body is registered there. The switch is entry_, which this code reads but
 * never assigns: when it is set, velocity and pose go through the world; when it is null, the
 * component's own fields and its transform answer. Changes of mass, gravity or the kinematic flag
 * end in a rebuild of the simulated body, while drag values are only stored. Forces, torques and
 * explosions all end as sums in the pending fields, so several calls before a step add up.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/ComponentSupport.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflect.h"

namespace hr {

using physics_detail::Finite;
using physics_detail::WorldOf;

Rigidbody::Rigidbody(const RigidbodySettings& s) : settings_(s) {}

Rigidbody::~Rigidbody() {
  // A null entry_ means there is nothing to take out, and the world lookup is skipped.
  if (entry_)
    if (PhysicsWorld* w = WorldOf()) w->Remove(*this);
}

// A positive min is an inclusive lower bound, and min 0 admits zero itself; NaN and infinity fail
// either way. With min 1e-7 a mass of 0 is refused, while with min 0 a drag of 0 passes.
float Rigidbody::Valid(const char* field, float v, float min, float fallback) const {
  const bool ok = std::isfinite(v) && (min > 0 ? v >= min : v >= 0);
  // Before Awake a value is kept as given (a scene file sets it then); Awake checks it and names it.
  if (ok || !IsAwake()) return v;
  if (IsAwake()) Log::Errorf("{}: {} {} is out of range; using {}", DebugPath(), field, v, fallback);
  return fallback;
}

void Rigidbody::Awake() {
  // The fallbacks are the defaults of RigidbodySettings, because here the stored value is the one
  // under test. The setters fall back to the stored value instead.
  settings_.mass = Valid("mass", settings_.mass, 1e-7f, 1.0f);
  settings_.drag = Valid("drag", settings_.drag, 0, 0.0f);
  settings_.angularDrag = Valid("angularDrag", settings_.angularDrag, 0, 0.05f);
}

void Rigidbody::OnEnable() { PhysicsWorld::Of(Engine::Current()).Add(*this); }
void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = WorldOf()) w->Remove(*this);
}

// Callers store the new setting before this call, so the rebuild sees it. Without an entry the
// stored setting is all there is to change.
void Rigidbody::Changed() {
  if (PhysicsWorld* w = entry_ ? WorldOf() : nullptr) w->Rebuild(*this);
}

void Rigidbody::SetMass(float mass) {
  const float m = Valid("mass", mass, 1e-7f, settings_.mass);
  // A refused value ends here too: with mass 2 on an awake body, SetMass(-1) gets 2 back from
  // Valid, so nothing is rebuilt.
  if (m == settings_.mass) return;
  settings_.mass = m;
  Changed();
}

void Rigidbody::SetDrag(float drag) { settings_.drag = Valid("drag", drag, 0, settings_.drag); }
void Rigidbody::SetAngularDrag(float drag) {
  settings_.angularDrag = Valid("angularDrag", drag, 0, settings_.angularDrag);
}

void Rigidbody::SetUseGravity(bool use) {
  if (use == settings_.useGravity) return;
  settings_.useGravity = use;
  Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == settings_.isKinematic) return;
  settings_.isKinematic = kinematic;
  Changed();
}

Vector3 Rigidbody::Velocity() const {
  PhysicsWorld* w = entry_ ? WorldOf() : nullptr;
  return w ? w->Velocity(*this) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
  if (!Finite(v)) {
    Log::Errorf("{}: velocity ({}, {}, {}) is not finite; ignored", DebugPath(), v.x, v.y, v.z);
    return;
  }
  if (PhysicsWorld* w = entry_ ? WorldOf() : nullptr)
    w->SetVelocity(*this, v);
  else
    velocity_ = v;
}

Vector3 Rigidbody::AngularVelocity() const {
  PhysicsWorld* w = entry_ ? WorldOf() : nullptr;
  return w ? w->AngularVelocity(*this) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 v) {
  if (!Finite(v)) {
    Log::Errorf("{}: angular velocity ({}, {}, {}) is not finite; ignored", DebugPath(), v.x, v.y, v.z);
    return;
  }
  if (PhysicsWorld* w = entry_ ? WorldOf() : nullptr)
    w->SetAngularVelocity(*this, v);
  else
    angularVelocity_ = v;
}

Vector3 Rigidbody::Position() const {
  Vector3 p;
  Quaternion q;
  PhysicsWorld* w = entry_ ? WorldOf() : nullptr;
  // BodyPose fills position and rotation together, so q is needed only as an argument. If it
  // returns false, the transform answers.
  if (w && w->BodyPose(*this, p, q)) return p;
  return GetTransform().Position();
}

Quaternion Rigidbody::Rotation() const {
  Vector3 p;
  Quaternion q;
  PhysicsWorld* w = entry_ ? WorldOf() : nullptr;
  if (w && w->BodyPose(*this, p, q)) return q;
  return GetTransform().Rotation();
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  // Checked before any sum is touched: a NaN added to a pending field would survive every later
  // addition.
  if (!Finite(force)) {
    Log::Errorf("{}: AddForce ({}, {}, {}) is not finite; ignored", DebugPath(), force.x, force.y, force.z);
    return;
  }
  switch (mode) {
    case ForceMode::Force:
      // Divides by the mass at the time of the call, so a later SetMass leaves what is already
      // queued unchanged. With mass 2, a force of (10, 0, 0) adds (5, 0, 0).
      pendingAcceleration_ += force / settings_.mass;
      break;
    case ForceMode::Acceleration:
      pendingAcceleration_ += force;
      break;
    case ForceMode::Impulse:
      pendingVelocityChange_ += force / settings_.mass;
      break;
    case ForceMode::VelocityChange:
      pendingVelocityChange_ += force;
      break;
  }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
  if (!Finite(torque)) {
    Log::Errorf("{}: AddTorque ({}, {}, {}) is not finite; ignored", DebugPath(), torque.x, torque.y, torque.z);
    return;
  }
  switch (mode) {
    case ForceMode::Force:
      // Torque and torque impulse are queued undivided in sums of their own, since turning them
      // into angular changes takes the inertia, not the mass. The other two modes skip that and
      // have separate sums.
      pendingTorque_ += torque;
      break;
    case ForceMode::Acceleration:
      pendingAngularAcceleration_ += torque;
      break;
    case ForceMode::Impulse:
      pendingTorqueImpulse_ += torque;
      break;
    case ForceMode::VelocityChange:
      pendingAngularChange_ += torque;
      break;
  }
}

void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
  if (!std::isfinite(explosionForce) || !Finite(explosionPosition) || !std::isfinite(explosionRadius) ||
      !std::isfinite(upwardsModifier) || explosionRadius < 0) {
    Log::Errorf("{}: AddExplosionForce with force {}, radius {}, upwards {} is not valid; ignored", DebugPath(),
                explosionForce, explosionRadius, upwardsModifier);
    return;
  }
  const Vector3 body = Position();
  // The lowered centre bends only the direction; distance and falloff use the real explosion
  // position. With the body at (3, 0, 0), the explosion at the origin and upwardsModifier 4, the
  // centre is (0, -4, 0), the direction (0.6, 0.8, 0) and the distance still 3.
  const Vector3 centre = explosionPosition - Vector3(0.0f, upwardsModifier, 0.0f);
  const Vector3 d = body - explosionPosition;
  const float distance = glm::length(d);
  if (explosionRadius > 0 && distance > explosionRadius) return;
  // Radius 0 skips both the cutoff above and this division. With radius 10 and distance 4 the
  // falloff is 0.6, so a force of 100 pushes with 60; exactly at the radius it is 0.
  const float falloff = explosionRadius > 0 ? 1.0f - distance / explosionRadius : 1.0f;
  const Vector3 dir = V3::Normalized(body - centre);
  if (dir == Vector3(0.0f)) return;  // at the centre itself there is no direction to push
  AddForce(dir * (explosionForce * falloff), mode);
}

}  // namespace hr

namespace hr::physics_detail {
// The initialiser runs for its side effect, registering the names before they are looked up
// through reflection. The && means ForceMode is registered only if the first call returns true.
[[maybe_unused]] static const bool kEnumsRegistered =
    reflect::RegisterEnum<RigidbodyInterpolation>(
        "RigidbodyInterpolation",
        {{"None", RigidbodyInterpolation::None}, {"Interpolate", RigidbodyInterpolation::Interpolate}}) &&
    reflect::RegisterEnum<ForceMode>("ForceMode", {{"Force", ForceMode::Force},
                                                   {"Acceleration", ForceMode::Acceleration},
                                                   {"Impulse", ForceMode::Impulse},
                                                   {"VelocityChange", ForceMode::VelocityChange}});
}  // namespace hr::physics_detail

// Content registration: the settings are properties, so a value read from a file goes through the
// same setter (and the same checks when the body wakes) as one set from code.
HR_REFLECT(hr::Rigidbody) {
  HR_BASE(hr::Component);
  HR_PROPERTY(mass, Mass, SetMass);
  HR_PROPERTY(drag, Drag, SetDrag);
  HR_PROPERTY(angularDrag, AngularDrag, SetAngularDrag);
  HR_PROPERTY(useGravity, UseGravity, SetUseGravity);
  HR_PROPERTY(isKinematic, IsKinematic, SetIsKinematic);
  HR_PROPERTY(interpolation, Interpolation, SetInterpolation);
}
