#include "engine/physics/JointSet.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace hr::physics_detail {

namespace {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// A rotation whose x axis is `main` and whose z axis is `second` made square to it (any square
// direction when the two are parallel).
Quaternion Basis(Vector3 main, Vector3 second) {
  const Vector3 x = glm::normalize(main);
  Vector3 z = second - x * glm::dot(second, x);
  if (glm::length(z) < 1e-4f)
    z = std::abs(x.y) < 0.9f ? glm::cross(x, Vector3(0, 1, 0)) : glm::cross(x, Vector3(1, 0, 0));
  z = glm::normalize(z);
  const Vector3 y = glm::cross(z, x);
  return glm::quat_cast(glm::mat3(x, y, z));
}

constexpr float kDegrees = 3.14159265358979f / 180.0f;
constexpr int kJointIterations = 40;

}  // namespace

struct JointSet::Entry {
  Joint* joint = nullptr;
  uint64_t id = 0;
  std::unique_ptr<btTypedConstraint> constraint;
  // What the constraint was made for: pointers compared only, never followed once stale.
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;
  uint64_t version = 0;
  bool inWorld = false;
};

JointSet::JointSet() = default;
JointSet::~JointSet() = default;

void JointSet::Add(Joint& joint) {
  for (const auto& e : entries_)
    if (e->joint == &joint) return;
  auto e = std::make_unique<Entry>();
  e->joint = &joint;
  e->id = joint.GetInstanceID();
  auto at = std::lower_bound(entries_.begin(), entries_.end(), e->id,
                             [](const std::unique_ptr<Entry>& x, uint64_t id) { return x->id < id; });
  entries_.insert(at, std::move(e));
}

void JointSet::Remove(Joint& joint) {
  // Never called while a constraint is in the world: joints come and go between steps.
  std::erase_if(entries_, [&](const std::unique_ptr<Entry>& e) { return e->joint == &joint; });
}

namespace {

Rigidbody* OwnBody(Joint& j) {
  for (Rigidbody* rb : j.GetGameObject().GetComponents<Rigidbody>())
    if (SimulatedBody(*rb)) return rb;
  return j.GetGameObject().GetComponent<Rigidbody>();
}

}  // namespace

void JointSet::BeforeStep(btDiscreteDynamicsWorld& world) {
  for (const auto& owned : entries_) {
    Entry& e = *owned;
    Joint& j = *e.joint;
    Rigidbody* own = OwnBody(j);
    if (!own) {
      if (!j.reported_) Log::Errorf("{}: a joint needs a Rigidbody on its object; it holds nothing", j.DebugPath());
      j.reported_ = true;
      continue;
    }
    Rigidbody* other = j.connectedBody_.Get();
    if (other == own) {
      if (!j.reported_) Log::Errorf("{}: a joint cannot connect its body to itself; it holds nothing", j.DebugPath());
      j.reported_ = true;
      continue;
    }
    // A connected body destroyed or out of the world: nothing to hold to (not the world instead).
    if (!other && j.connectedBody_.WasDestroyed()) continue;
    btRigidBody* a = SimulatedBody(*own);
    btRigidBody* b = other ? SimulatedBody(*other) : &btTypedConstraint::getFixedBody();
    if (!a || !b) continue;
    const btTransform ta = a->getWorldTransform();
    const btTransform tb = other ? b->getWorldTransform() : btTransform::getIdentity();
    if (!j.hasFrames_) {
      const bool character = dynamic_cast<CharacterJoint*>(&j) != nullptr;
      const Vector3 second = character ? static_cast<CharacterJoint&>(j).SwingAxis() : Vector3(0, 1, 0);
      // Bullet's hinge turns about the frame's z axis, its cone-twist twists about x.
      Quaternion frame = Basis(j.axis_, second);
      if (!character) frame = frame * glm::angleAxis(90 * kDegrees, Vector3(0, 1, 0));
      j.framePositionA_ = j.anchor_ * j.GetTransform().LossyScale();
      j.frameRotationA_ = frame;
      const btTransform worldFrame = ta * btTransform(ToBt(frame), ToBt(j.framePositionA_));
      const btTransform inB = tb.inverse() * worldFrame;
      j.frameRotationB_ = FromBt(inB.getRotation());
      const Vector3 scaleB = other ? other->GetTransform().LossyScale() : Vector3(1.0f);
      if (j.autoConfigure_) {
        j.framePositionB_ = FromBt(inB.getOrigin());
        j.connectedAnchor_ = j.framePositionB_ / glm::max(glm::abs(scaleB), Vector3(1e-6f)) * glm::sign(scaleB);
      } else {
        j.framePositionB_ = j.connectedAnchor_ * scaleB;
      }
      j.hasFrames_ = true;
      ++j.version_;
    }
    if (!e.constraint || e.a != a || e.b != b || e.version != j.version_) {
      const btTransform fa(ToBt(j.frameRotationA_), ToBt(j.framePositionA_));
      btTransform fb(ToBt(j.frameRotationB_), ToBt(j.framePositionB_));
      if (auto* cj = dynamic_cast<CharacterJoint*>(&j)) {
        // The cone-twist limit is symmetric: turn the connected frame to the middle of the range.
        const float low = cj->LowTwistLimit() * kDegrees, high = cj->HighTwistLimit() * kDegrees;
        fb.setRotation(fb.getRotation() * btQuaternion(btVector3(1, 0, 0), 0.5f * (low + high)));
        auto c = std::make_unique<btConeTwistConstraint>(*a, *b, fa, fb);
        c->setLimit(cj->Swing1Limit() * kDegrees, cj->Swing2Limit() * kDegrees, 0.5f * (high - low));
        e.constraint = std::move(c);
      } else if (auto* hj = dynamic_cast<HingeJoint*>(&j)) {
        auto c = std::make_unique<btHingeConstraint>(*a, *b, fa, fb);
        if (hj->UseLimits()) c->setLimit(hj->MinLimit() * kDegrees, hj->MaxLimit() * kDegrees);
        e.constraint = std::move(c);
      } else {
        continue;
      }
      // Sequential impulses converge slowly along a chain: ten passes let six links sag 2 % at rest.
      // Joint rows get more passes than contacts; a ragdoll has a handful of joints.
      e.constraint->setOverrideNumSolverIterations(kJointIterations);
      e.a = a;
      e.b = b;
      e.version = j.version_;
    }
    world.addConstraint(e.constraint.get(), !j.enableCollision_);
    e.inWorld = true;
  }
}

void JointSet::AfterStep(btDiscreteDynamicsWorld& world) {
  for (const auto& owned : entries_) {
    Entry& e = *owned;
    if (!e.inWorld) continue;
    world.removeConstraint(e.constraint.get());
    e.inWorld = false;
    Joint& j = *e.joint;
    btRigidBody& a = *e.a;
    const bool fixed = e.b == &btTypedConstraint::getFixedBody();
    btTransform ta = a.getWorldTransform();
    const btTransform tb = fixed ? btTransform::getIdentity() : e.b->getWorldTransform();
    const btVector3 pa = ta * ToBt(j.framePositionA_);
    const btVector3 pb = tb * ToBt(j.framePositionB_);
    btVector3 gap = pb - pa;
    j.anchorError_ = gap.length();
    if (!j.enableProjection_ || a.isStaticOrKinematicObject() || j.anchorError_ <= j.projectionDistance_) continue;
    // Put the body back onto the anchor (parents before children: joints walk in creation order).
    ta.setOrigin(ta.getOrigin() + gap);
    a.setWorldTransform(ta);
    a.setInterpolationWorldTransform(ta);
    j.anchorError_ = 0;
  }
}

}  // namespace hr::physics_detail
