// Rigid bodies: mass, velocities, drag, gravity and kinematic switches, forces. The body takes its
// shape from the first enabled collider on its own object; colliders on children (or further ones on
// the object) move with it. A kinematic body follows its transform (set by code or tweens) and
// still raises trigger contacts. Forces are applied at the next fixed step.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

class btRigidBody;

namespace hr {

class Rigidbody;
namespace physics_detail {
struct BodyEntry;
btRigidBody* SimulatedBody(const Rigidbody& rb);
}  // namespace physics_detail

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };
enum class RigidbodyInterpolation { None, Interpolate };

struct RigidbodySettings {
  float mass = 1.0f;          // kg, > 0
  float drag = 0.0f;          // 1/s, >= 0: velocity shrinks by 1 / (1 + drag * dt) each step
  float angularDrag = 0.05f;  // 1/s, >= 0
  bool useGravity = true;
  bool isKinematic = false;
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
};

class Rigidbody final : public Component {
 public:
  explicit Rigidbody(const RigidbodySettings& s = {});
  ~Rigidbody() override;

  float Mass() const { return settings_.mass; }
  void SetMass(float mass);
  float Drag() const { return settings_.drag; }
  void SetDrag(float drag);
  float AngularDrag() const { return settings_.angularDrag; }
  void SetAngularDrag(float drag);
  bool UseGravity() const { return settings_.useGravity; }
  void SetUseGravity(bool use);
  bool IsKinematic() const { return settings_.isKinematic; }
  void SetIsKinematic(bool kinematic);
  RigidbodyInterpolation Interpolation() const { return settings_.interpolation; }
  void SetInterpolation(RigidbodyInterpolation i) { settings_.interpolation = i; }

  // World units per second.
  Vector3 Velocity() const;
  void SetVelocity(Vector3 v);
  // Radians per second about each world axis.
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(Vector3 w);

  // The body's pose in the simulation (the transform may show an interpolated one).
  Vector3 Position() const;
  Quaternion Rotation() const;

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // A push away from position, falling off linearly to nothing at radius (radius 0: no falloff);
  // upwardsModifier lowers the explosion centre to lift the body. No effect beyond radius.
  void AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                         float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend btRigidBody* physics_detail::SimulatedBody(const Rigidbody& rb);
  void Changed();
  float Valid(const char* field, float v, float min, float fallback) const;

  RigidbodySettings settings_;
  Vector3 velocity_{0.0f};
  Vector3 angularVelocity_{0.0f};
  // Velocity changes waiting for the next step: per second (force, acceleration) and at once.
  Vector3 pendingAcceleration_{0.0f};
  Vector3 pendingVelocityChange_{0.0f};
  Vector3 pendingAngularAcceleration_{0.0f};
  Vector3 pendingAngularChange_{0.0f};
  Vector3 pendingTorque_{0.0f};         // N m, through the inertia
  Vector3 pendingTorqueImpulse_{0.0f};  // N m s, through the inertia
  physics_detail::BodyEntry* entry_ = nullptr;
};

}  // namespace hr
