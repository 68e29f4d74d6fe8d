// The physics world of an engine: a Subsystem that joins the fixed step. Each step it pushes moved
// transforms (kinematic bodies, static colliders, teleported bodies) into the simulation, applies
// pending forces and drag, steps, writes dynamic poses back, then diffs the touching pairs and
// delivers trigger enter/stay/exit and collision enter/exit to the components of both objects, in
// the order of the colliders' creation. Callbacks may destroy or disable anything.
// Bullet is kept behind Impl; this header does not include it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace hr {

class Collider;
class Rigidbody;
namespace physics_detail {
class JointSet;
}

class PhysicsWorld final : public Subsystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The world of that engine, created on first use.
  static PhysicsWorld& Of(Engine& engine);

  FrameOrder Order() const override { return FrameOrder::Physics; }
  void OnFixedStep(float fixedDelta) override;
  void OnRender() override;
  void OnGameObjectDestroying(GameObject& go) override;

  void ApplySettings(const PhysicsSettings& s);
  Vector3 Gravity() const;
  void SetGravity(Vector3 g);
  bool QueriesHitTriggers() const;
  void SetQueriesHitTriggers(bool hit);
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;

  bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
               QueryTriggerInteraction q);
  int RaycastPath(std::span<const Vector3> points, RaycastHit& hit, uint32_t layerMask, QueryTriggerInteraction q);
  std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, uint32_t layerMask,
                                     QueryTriggerInteraction q);
  void SyncTransforms();

  // Colliders and bodies in the simulation (for tests and tools).
  int ColliderCount() const;
  int BodyCount() const;

  // Used by the components.
  void Add(Collider& c);
  void Remove(Collider& c);
  void Rebuild(Collider& c);
  void Add(Rigidbody& rb);
  void Remove(Rigidbody& rb);
  void Rebuild(Rigidbody& rb);
  Vector3 Velocity(const Rigidbody& rb) const;
  void SetVelocity(Rigidbody& rb, Vector3 v);
  Vector3 AngularVelocity(const Rigidbody& rb) const;
  void SetAngularVelocity(Rigidbody& rb, Vector3 w);
  bool BodyPose(const Rigidbody& rb, Vector3& position, Quaternion& rotation) const;
  void Wake(Rigidbody& rb);
  physics_detail::JointSet& Joints();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace hr
