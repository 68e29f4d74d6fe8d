// Colliders: box, sphere and capsule shapes on a game object, solid or trigger. A collider without a
// Rigidbody on its object or a parent is static; it still follows its transform when moved.
// Settings are validated when the collider wakes and on every setter (a bad value is logged with the
// object's path and replaced by a usable one).
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsMaterial.h"

namespace hr {

class Rigidbody;
namespace physics_detail {
struct ColliderEntry;
struct WorldShape;
}  // namespace physics_detail

class Collider : public Component {
 public:
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Centre of the shape in the object's local space.
  Vector3 Center() const { return center_; }
  void SetCenter(Vector3 center);

  // Friction and bounciness: the shared material asset when one is set, else the collider's own
  // settings. Read at every contact, so a change takes effect at the next step.
  const PhysicsMaterialSettings& Material() const { return material_; }
  void SetMaterial(const PhysicsMaterialSettings& material);
  const Ref<PhysicsMaterial>& SharedMaterial() const { return sharedMaterial_; }
  void SetSharedMaterial(Ref<PhysicsMaterial> material);
  const PhysicsMaterialSettings& EffectiveMaterial() const;

  // The enabled Rigidbody on this object or its nearest parent that moves this collider; null when
  // static or not in the world.
  Rigidbody* AttachedRigidbody() const;
  // The point of this collider nearest to position (position itself when inside), current pose.
  Vector3 ClosestPoint(Vector3 position) const;

  void OnEnable() override;
  void OnDisable() override;

  // The exact shape in world space from the transform as it is now.
  virtual physics_detail::WorldShape ComputeWorldShape() const = 0;

 protected:
  Collider(Vector3 center, bool isTrigger) : center_(center), isTrigger_(isTrigger) {}
  // A shape setting changed: rebuilds the body when in the world.
  void Changed();
  Vector3 ValidCenter(Vector3 c) const;
  float ValidPositive(const char* field, float v, float fallback) const;
  // The checks every collider makes when it wakes (centre, material).
  void AwakeCommon();

 private:
  friend class PhysicsWorld;
  Vector3 center_;
  bool isTrigger_;
  PhysicsMaterialSettings material_;
  Ref<PhysicsMaterial> sharedMaterial_;
  physics_detail::ColliderEntry* entry_ = nullptr;
};

struct BoxColliderSettings {
  Vector3 center{0.0f};
  Vector3 size{1.0f};
  bool isTrigger = false;
};

class BoxCollider final : public Collider {
 public:
  explicit BoxCollider(const BoxColliderSettings& s = {});
  Vector3 Size() const { return size_; }
  void SetSize(Vector3 size);
  void Awake() override;
  physics_detail::WorldShape ComputeWorldShape() const override;

 private:
  Vector3 ValidSize(Vector3 s) const;
  Vector3 size_;
};

struct SphereColliderSettings {
  Vector3 center{0.0f};
  float radius = 0.5f;
  bool isTrigger = false;
};

class SphereCollider final : public Collider {
 public:
  explicit SphereCollider(const SphereColliderSettings& s = {});
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  void Awake() override;
  physics_detail::WorldShape ComputeWorldShape() const override;

 private:
  float radius_;
};

struct CapsuleColliderSettings {
  Vector3 center{0.0f};
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int direction = 1;    // the axis of its length: 0 = x, 1 = y, 2 = z
  bool isTrigger = false;
};

class CapsuleCollider final : public Collider {
 public:
  explicit CapsuleCollider(const CapsuleColliderSettings& s = {});
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  float Height() const { return height_; }
  void SetHeight(float height);
  int Direction() const { return direction_; }
  void SetDirection(int direction);
  void Awake() override;
  physics_detail::WorldShape ComputeWorldShape() const override;

 private:
  float radius_;
  float height_;
  int direction_;
};

// An infinite static plane through the object's origin (plus center), facing the object's up: the
// ground of a court. Everything below it is solid. On a dynamic Rigidbody it does not move the body
// (an infinite shape has no mass); it follows its object instead.
struct PlaneColliderSettings {
  Vector3 center{0.0f};
  bool isTrigger = false;
};

class PlaneCollider final : public Collider {
 public:
  explicit PlaneCollider(const PlaneColliderSettings& s = {});
  void Awake() override;
  physics_detail::WorldShape ComputeWorldShape() const override;
};

}  // namespace hr
