// Joints: hold a body to a connected body (or to its place in the world) at an anchor. A
// CharacterJoint is a ball and socket with a twist limit about its axis and swing limits about the
// two axes across it (a ragdoll's limbs); a HingeJoint turns about its axis, optionally between two
// angles. Bullet's solver holds them; projection puts a body back on its anchor when the solver leaves
// it further away than projectionDistance (long chains, heavy ends). Needs a Rigidbody on its object.
#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace hr {

class Rigidbody;
namespace physics_detail {
class JointSet;
}

class Joint : public Component {
 public:
  ~Joint() override;

  // The body held; none holds this one to the point of the world where its anchor was at first.
  Ref<Rigidbody> ConnectedBody() const { return connectedBody_; }
  void SetConnectedBody(Ref<Rigidbody> body);
  // The anchor in this object's local space (scaled with it).
  Vector3 Anchor() const { return anchor_; }
  void SetAnchor(Vector3 anchor);
  // The main axis in this object's local space: the twist axis, or the hinge's axis.
  Vector3 Axis() const { return axis_; }
  void SetAxis(Vector3 axis);
  // When set, the connected anchor is where the anchor is when the joint first holds the bodies, so
  // they are held as placed. Otherwise connectedAnchor is used: in the connected body's local space,
  // in world space without one.
  bool AutoConfigureConnectedAnchor() const { return autoConfigure_; }
  void SetAutoConfigureConnectedAnchor(bool value);
  Vector3 ConnectedAnchor() const { return connectedAnchor_; }
  void SetConnectedAnchor(Vector3 anchor);
  // Whether the two bodies collide with each other (off: limbs touching at a joint do not fight it).
  bool EnableCollision() const { return enableCollision_; }
  void SetEnableCollision(bool value) { enableCollision_ = value; }
  bool EnableProjection() const { return enableProjection_; }
  void SetEnableProjection(bool value) { enableProjection_ = value; }
  // World units, >= 0.
  float ProjectionDistance() const { return projectionDistance_; }
  void SetProjectionDistance(float distance);

  // The distance between the anchor on this body and on the connected one (world units), from the
  // simulated poses of the last step; 0 before the joint has held anything.
  float AnchorError() const { return anchorError_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Joint() = default;
  // A limit or the shape of the joint changed: the constraint is made again at the next step.
  void Changed() { ++version_; }
  float ValidAngle(const char* field, float degrees, float min, float max, float fallback) const;

 private:
  friend class physics_detail::JointSet;
  // The frames are taken once, from the poses the bodies have when the joint first holds them.
  void Reframe() {
    hasFrames_ = false;
    Changed();
  }

  Ref<Rigidbody> connectedBody_;
  Vector3 anchor_{0.0f};
  Vector3 axis_{1.0f, 0.0f, 0.0f};
  bool autoConfigure_ = true;
  Vector3 connectedAnchor_{0.0f};
  bool enableCollision_ = false;
  bool enableProjection_ = false;
  float projectionDistance_ = 0.1f;

  // Set by the joint set.
  uint64_t version_ = 1;
  bool hasFrames_ = false;
  Vector3 framePositionA_{0.0f}, framePositionB_{0.0f};  // in each body's space (B: world without one)
  Quaternion frameRotationA_{1, 0, 0, 0}, frameRotationB_{1, 0, 0, 0};
  float anchorError_ = 0;
  bool reported_ = false;  // a setup problem is logged once
};

// Twist about axis between lowTwistLimit and highTwistLimit, swing about swingAxis up to swing1Limit
// and about the axis across both up to swing2Limit; all in degrees.
class CharacterJoint final : public Joint {
 public:
  CharacterJoint() = default;

  Vector3 SwingAxis() const { return swingAxis_; }
  void SetSwingAxis(Vector3 axis);
  float LowTwistLimit() const { return lowTwist_; }
  void SetLowTwistLimit(float degrees);
  float HighTwistLimit() const { return highTwist_; }
  void SetHighTwistLimit(float degrees);
  float Swing1Limit() const { return swing1_; }
  void SetSwing1Limit(float degrees);
  float Swing2Limit() const { return swing2_; }
  void SetSwing2Limit(float degrees);

  void Awake() override;

 private:
  Vector3 swingAxis_{0.0f, 1.0f, 0.0f};
  float lowTwist_ = -20;
  float highTwist_ = 70;
  float swing1_ = 40;
  float swing2_ = 40;
};

// Turns about axis; with useLimits, the angle from the pose it was placed in stays between minLimit
// and maxLimit degrees (positive turns right-handed about the axis).
class HingeJoint final : public Joint {
 public:
  HingeJoint() = default;

  bool UseLimits() const { return useLimits_; }
  void SetUseLimits(bool value);
  float MinLimit() const { return minLimit_; }
  void SetMinLimit(float degrees);
  float MaxLimit() const { return maxLimit_; }
  void SetMaxLimit(float degrees);

  void Awake() override;

 private:
  bool useLimits_ = false;
  float minLimit_ = 0;
  float maxLimit_ = 0;
};

}  // namespace hr
