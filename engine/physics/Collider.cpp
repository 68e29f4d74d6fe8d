/*
 * Holds collider settings, corrects bad ones and turns them into world-space shapes for the
 * PhysicsWorld. Values are stored by the constructor or a setter, checked in Awake, and OnEnable
 * and OnDisable add the collider to the world and take it out. After that a shape setter checks
 * its value and calls Changed, which asks the world for a rebuild if entry_ is set. Each concrete
 * collider computes its shape from the current transform and its own settings.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/ComponentSupport.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Reflect.h"

namespace hr {

using physics_detail::ShapeKind;
using physics_detail::WorldShape;

const ContactPoint& Collision::GetContact(int i) const {
  // Checked while still an int, since a negative index would turn into a huge size_t in the cast.
  if (i < 0 || i >= ContactCount())
    throw IndexOutOfRangeException(fmt::format("Collision.GetContact: index {} with {} contacts", i, ContactCount()));
  return contacts[static_cast<size_t>(i)];
}

using physics_detail::Finite;

// The engine or its physics world may already be gone during teardown, so both are looked up and
// tested rather than assumed.
Collider::~Collider() {
  if (entry_)
    if (Engine* e = Engine::TryCurrent())
      if (auto* w = e->GetSubsystem<PhysicsWorld>()) w->Remove(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  // Setting the same value again must not cost a rebuild.
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  Changed();
}

void Collider::SetCenter(Vector3 center) {
  center_ = ValidCenter(center);
  Changed();
}

// Before Awake a value is kept as given (a scene file sets it then): Awake checks it and names the
// problem, where a silent fix here would hide a bad value in a file.
Vector3 Collider::ValidCenter(Vector3 c) const {
  if (Finite(c) || !IsAwake()) return c;
  if (IsAwake()) Log::Errorf("{}: center ({}, {}, {}) is not finite; using (0, 0, 0)", DebugPath(), c.x, c.y, c.z);
  return Vector3(0.0f);
}

float Collider::ValidPositive(const char* field, float v, float fallback) const {
  if ((std::isfinite(v) && v > 0) || !IsAwake()) return v;
  // A negative number keeps its magnitude, so -2 becomes 2; zero, NaN and infinity have nothing
  // usable and take the fallback.
  const float fixed = std::isfinite(v) && v < 0 ? -v : fallback;
  if (IsAwake()) Log::Errorf("{}: {} {} must be a positive number; using {}", DebugPath(), field, v, fixed);
  return fixed;
}

void Collider::SetMaterial(const PhysicsMaterialSettings& material) {
  std::string problem;
  // problem stays empty before Awake, so nothing is logged then. Unlike the shape setters, this
  // one does not call Changed.
  material_ = IsAwake() ? material.Valid(&problem) : material;
  if (!problem.empty()) Log::Errorf("{}: material: {}", DebugPath(), problem);
}

void Collider::SetSharedMaterial(Ref<PhysicsMaterial> material) {
  sharedMaterial_ = std::move(material);
  if (!IsAwake() || !sharedMaterial_) return;
  std::string problem;
  // This is a reference into the asset, so the corrected settings are written to the asset itself
  // and seen by everything else that holds it.
  PhysicsMaterialSettings& shared = *sharedMaterial_;
  shared = shared.Valid(&problem);
  if (!problem.empty())
    Log::Errorf("{}: physics material '{}': {}", DebugPath(), sharedMaterial_->AssetPath(), problem);
}

// A shared material wins over the collider's own. The result is a reference into one of the two,
// so do not keep it beyond their lifetime or a change of material.
const PhysicsMaterialSettings& Collider::EffectiveMaterial() const {
  if (const PhysicsMaterial* m = sharedMaterial_.Get()) return *m;
  return material_;
}

// Passes the stored values through their setters again, now that IsAwake() lets the checks act.
// Subclasses correct their own fields before calling this, because SetCenter can trigger a rebuild
// that reads them.
void Collider::AwakeCommon() {
  SetCenter(Center());
  SetMaterial(material_);
  SetSharedMaterial(sharedMaterial_);
}

void Collider::Changed() {
  // Without an entry there is nothing in the world to rebuild.
  if (!entry_) return;
  if (Engine* e = Engine::TryCurrent()) PhysicsWorld::Of(*e).Rebuild(*this);
}

void Collider::OnEnable() { PhysicsWorld::Of(Engine::Current()).Add(*this); }
// Enabling requires a current engine, but disabling can also happen while it shuts down, so a
// missing engine or world is tolerated here.
void Collider::OnDisable() {
  if (Engine* e = Engine::TryCurrent())
    if (auto* w = e->GetSubsystem<PhysicsWorld>()) w->Remove(*this);
}

Vector3 Collider::ClosestPoint(Vector3 position) const {
  if (!Finite(position)) {
    Log::Errorf("{}: ClosestPoint of a non-finite position", DebugPath());
    return position;
  }
  // The shape is computed afresh from the transform, so this also works while the collider is
  // disabled.
  return physics_detail::ClosestPointOnShape(ComputeWorldShape(), position);
}

// ---------------------------------------------------------------------------------------------

BoxCollider::BoxCollider(const BoxColliderSettings& s) : Collider(s.center, s.isTrigger), size_(s.size) {}

Vector3 BoxCollider::ValidSize(Vector3 s) const {
  if (!IsAwake()) return s;
  Vector3 out = s;
  // Each axis is corrected on its own: (-2, 0, infinity) becomes (2, 0, 1). Zero is allowed here,
  // unlike in ValidPositive, and gives a flat box.
  for (int i = 0; i < 3; ++i) out[i] = std::isfinite(s[i]) && s[i] >= 0 ? s[i] : (std::isfinite(s[i]) ? -s[i] : 1.0f);
  if (out != s && IsAwake())
    Log::Errorf("{}: size ({}, {}, {}) must be finite and not negative; using ({}, {}, {})", DebugPath(), s.x, s.y, s.z,
                out.x, out.y, out.z);
  return out;
}

void BoxCollider::SetSize(Vector3 size) {
  size_ = ValidSize(size);
  Changed();
}

void BoxCollider::Awake() {
  size_ = ValidSize(size_);
  AwakeCommon();
}

WorldShape BoxCollider::ComputeWorldShape() const {
  const Transform& t = GetTransform();
  WorldShape w;
  w.kind = ShapeKind::Box;
  w.center = t.TransformPoint(Center());
  w.rotation = t.Rotation();
  // abs keeps the extents positive under a mirroring scale: size (2, 2, 2) with scale (-1, 3, 1)
  // gives (1, 3, 1).
  w.halfExtents = size_ * glm::abs(t.LossyScale()) * 0.5f;
  return w;
}

SphereCollider::SphereCollider(const SphereColliderSettings& s) : Collider(s.center, s.isTrigger), radius_(s.radius) {}

void SphereCollider::SetRadius(float radius) {
  radius_ = ValidPositive("radius", radius, 0.5f);
  Changed();
}

void SphereCollider::Awake() {
  radius_ = ValidPositive("radius", radius_, 0.5f);
  AwakeCommon();
}

WorldShape SphereCollider::ComputeWorldShape() const {
  const Transform& t = GetTransform();
  const Vector3 s = glm::abs(t.LossyScale());
  WorldShape w;
  w.kind = ShapeKind::Sphere;
  w.center = t.TransformPoint(Center());
  // A sphere cannot stretch, so the largest axis scale applies to all: radius 0.5 with scale (1,
  // 2, 1) becomes 1.
  w.radius = radius_ * std::max({s.x, s.y, s.z});
  return w;
}

CapsuleCollider::CapsuleCollider(const CapsuleColliderSettings& s)
    : Collider(s.center, s.isTrigger), radius_(s.radius), height_(s.height), direction_(s.direction) {}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = ValidPositive("radius", radius, 0.5f);
  Changed();
}

void CapsuleCollider::SetHeight(float height) {
  height_ = ValidPositive("height", height, 2.0f);
  Changed();
}

void CapsuleCollider::SetDirection(int direction) {
  // Unlike the other shape setters, this rejects a bad value even before Awake and keeps the
  // previous one.
  if (direction < 0 || direction > 2) {
    Log::Errorf("{}: direction {} must be 0 (x), 1 (y) or 2 (z); kept {}", DebugPath(), direction, direction_);
    return;
  }
  direction_ = direction;
  Changed();
}

void CapsuleCollider::Awake() {
  radius_ = ValidPositive("radius", radius_, 0.5f);
  height_ = ValidPositive("height", height_, 2.0f);
  // The constructor stores direction unchecked, and ComputeWorldShape uses it as a vector index,
  // so it must be in range from here on.
  if (direction_ < 0 || direction_ > 2) {
    Log::Errorf("{}: direction {} must be 0 (x), 1 (y) or 2 (z); using 1", DebugPath(), direction_);
    direction_ = 1;
  }
  AwakeCommon();
}

WorldShape CapsuleCollider::ComputeWorldShape() const {
  const Transform& t = GetTransform();
  const Vector3 s = glm::abs(t.LossyScale());
  const int d = direction_;
  WorldShape w;
  w.kind = ShapeKind::Capsule;
  // The two axes across the capsule set its thickness, and the larger scale wins; for direction 1
  // they are z and x.
  w.radius = radius_ * std::max(s[(d + 1) % 3], s[(d + 2) % 3]);
  // height includes both round caps. Height 2 and radius 0.5 at scale 1 leave 0.5 on each side of
  // the center; a height below the diameter gives 0, so a and b coincide and the shape is a
  // sphere.
  const float half = std::max(0.0f, height_ * s[d] * 0.5f - w.radius);
  Vector3 axis{0.0f};
  axis[d] = 1.0f;
  const Vector3 c = t.TransformPoint(Center());
  // Only the rotation is applied to the axis, because half already contains the scale.
  const Vector3 along = t.Rotation() * axis * half;
  w.a = c - along;
  w.b = c + along;
  w.center = c;
  return w;
}

PlaneCollider::PlaneCollider(const PlaneColliderSettings& s) : Collider(s.center, s.isTrigger) {}

void PlaneCollider::Awake() { AwakeCommon(); }

WorldShape PlaneCollider::ComputeWorldShape() const {
  const Transform& t = GetTransform();
  WorldShape w;
  w.kind = ShapeKind::Plane;
  w.center = t.TransformPoint(Center());
  // The plane faces along the transform's local y axis; scale does not affect the normal.
  w.normal = t.Rotation() * Vector3(0, 1, 0);
  return w;
}

}  // namespace hr

// Content registrations: the settings are properties, so a value read from a file goes through the
// same setter (and the same checks when the collider wakes) as one set from code.
HR_REFLECT(hr::Collider) {
  HR_BASE(hr::Component);
  HR_PROPERTY(isTrigger, IsTrigger, SetIsTrigger);
  HR_PROPERTY(center, Center, SetCenter);
  HR_PROPERTY(material, Material, SetMaterial);
  HR_PROPERTY(sharedMaterial, SharedMaterial, SetSharedMaterial);
}

HR_REFLECT(hr::BoxCollider) {
  HR_BASE(hr::Collider);
  HR_PROPERTY(size, Size, SetSize);
}

HR_REFLECT(hr::SphereCollider) {
  HR_BASE(hr::Collider);
  HR_PROPERTY(radius, Radius, SetRadius);
}

HR_REFLECT(hr::CapsuleCollider) {
  HR_BASE(hr::Collider);
  HR_PROPERTY(radius, Radius, SetRadius);
  HR_PROPERTY(height, Height, SetHeight);
  HR_PROPERTY(direction, Direction, SetDirection);
}

// The plane has no setting of its own; its position and materials come from the base properties.
HR_REFLECT(hr::PlaneCollider) { HR_BASE(hr::Collider); }
