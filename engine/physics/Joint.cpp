/*
 * Keeps the settings of joints and checks them; no constraint is touched here. An enabled joint is
 * listed in the world's JointSet, which reads the settings before a step and remakes the
 * constraint when the joint's version has moved on. Changed only raises that version, while
 * Reframe also drops the stored frames, so the next step takes them again from the poses the
 * bodies have by then.
 */
#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/ComponentSupport.h"
#include "engine/physics/JointSet.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Reflect.h"

namespace hr {

using physics_detail::Finite;
using physics_detail::WorldOf;

// The joint set holds a plain pointer to the joint, so it must be gone from there before the
// memory is. Removing a joint that is not listed does nothing, which makes this harmless after
// OnDisable; with no engine or world left there is nothing to do.
Joint::~Joint() {
  if (PhysicsWorld* w = WorldOf()) w->Joints().Remove(*this);
}

void Joint::OnEnable() { PhysicsWorld::Of(Engine::Current()).Joints().Add(*this); }
void Joint::OnDisable() {
  if (PhysicsWorld* w = WorldOf()) w->Joints().Remove(*this);
}

void Joint::SetConnectedBody(Ref<Rigidbody> body) {
  // A destroyed body does not count as unchanged: the joint set holds nothing while the reference
  // is to a destroyed body, so the assignment has to go through.
  if (body == connectedBody_ && !connectedBody_.WasDestroyed()) return;
  connectedBody_ = body;
  // A new body may bring a new setup problem, which should be logged again.
  reported_ = false;
  Reframe();
}

void Joint::SetAnchor(Vector3 anchor) {
  if (!Finite(anchor)) {
    Log::Errorf("{}: anchor ({}, {}, {}) is not finite; kept", DebugPath(), anchor.x, anchor.y, anchor.z);
    return;
  }
  anchor_ = anchor;
  Reframe();
}

void Joint::SetAxis(Vector3 axis) {
  // The axis need not be unit length, but it is normalised when the frames are taken, and a zero
  // vector would turn them into NaN.
  if (!Finite(axis) || glm::length(axis) < 1e-6f) {
    Log::Errorf("{}: axis ({}, {}, {}) has no direction; kept", DebugPath(), axis.x, axis.y, axis.z);
    return;
  }
  axis_ = axis;
  Reframe();
}

void Joint::SetAutoConfigureConnectedAnchor(bool value) {
  // Setting the same value again must not retake the frames, or the joint would settle on whatever
  // pose the bodies have now.
  if (value == autoConfigure_) return;
  autoConfigure_ = value;
  Reframe();
}

void Joint::SetConnectedAnchor(Vector3 anchor) {
  if (!Finite(anchor)) {
    Log::Errorf("{}: connectedAnchor ({}, {}, {}) is not finite; kept", DebugPath(), anchor.x, anchor.y, anchor.z);
    return;
  }
  connectedAnchor_ = anchor;
  // In automatic mode the stored value is overwritten when the frames are next taken, so it does
  // not disturb the current hold.
  if (!autoConfigure_) Reframe();
}

void Joint::SetProjectionDistance(float distance) {
  if (!std::isfinite(distance) || distance < 0) {
    Log::Errorf("{}: projectionDistance {} must be 0 or more; kept {}", DebugPath(), distance, projectionDistance_);
    return;
  }
  // No rebuild is needed: the distance is read directly after each step. At 0, with projection on,
  // any gap is closed.
  projectionDistance_ = distance;
}

// Both ends of the range are allowed. Setters pass the current value as fallback, so a bad angle
// changes nothing; Awake passes a default.
float Joint::ValidAngle(const char* field, float degrees, float min, float max, float fallback) const {
  if (std::isfinite(degrees) && degrees >= min && degrees <= max) return degrees;
  // Before Awake a value is kept as given (a scene file sets it then); Awake checks it and names it.
  if (!IsAwake()) return degrees;
  Log::Errorf("{}: {} {} is outside {}..{}; using {}", DebugPath(), field, degrees, min, max, fallback);
  return fallback;
}

// --- CharacterJoint ---------------------------------------------------------------------------

void CharacterJoint::SetSwingAxis(Vector3 axis) {
  if (!Finite(axis) || glm::length(axis) < 1e-6f) {
    Log::Errorf("{}: swingAxis ({}, {}, {}) has no direction; kept", DebugPath(), axis.x, axis.y, axis.z);
    return;
  }
  swingAxis_ = axis;
  Changed();
}

void CharacterJoint::SetLowTwistLimit(float degrees) {
  // Once awake, the other limit bounds this one, so the order of calls matters: to move -20..70 to
  // 80..100, set the high limit first, since a low limit of 80 is refused while the high one is
  // 70.
  lowTwist_ = ValidAngle("lowTwistLimit", degrees, -180, IsAwake() ? highTwist_ : 180, lowTwist_);
  Changed();
}
void CharacterJoint::SetHighTwistLimit(float degrees) {
  highTwist_ = ValidAngle("highTwistLimit", degrees, IsAwake() ? lowTwist_ : -180, 180, highTwist_);
  Changed();
}
void CharacterJoint::SetSwing1Limit(float degrees) {
  swing1_ = ValidAngle("swing1Limit", degrees, 0, 180, swing1_);
  Changed();
}
void CharacterJoint::SetSwing2Limit(float degrees) {
  swing2_ = ValidAngle("swing2Limit", degrees, 0, 180, swing2_);
  Changed();
}

void CharacterJoint::Awake() {
  lowTwist_ = ValidAngle("lowTwistLimit", lowTwist_, -180, 180, -20);
  highTwist_ = ValidAngle("highTwistLimit", highTwist_, -180, 180, 70);
  // Compared after the fallbacks, which can cross the limits themselves: low 100 with high 200
  // becomes 100 and 70, then 70..100.
  if (lowTwist_ > highTwist_) {
    Log::Errorf("{}: lowTwistLimit {} is above highTwistLimit {}; both used the other way round", DebugPath(),
                lowTwist_, highTwist_);
    std::swap(lowTwist_, highTwist_);
  }
  swing1_ = ValidAngle("swing1Limit", swing1_, 0, 180, 40);
  swing2_ = ValidAngle("swing2Limit", swing2_, 0, 180, 40);
}

// --- HingeJoint -------------------------------------------------------------------------------

void HingeJoint::SetUseLimits(bool value) {
  // The limits are stored either way but reach the constraint only when this is on. Both start at
  // 0, so switching it on alone leaves a range of 0..0 degrees.
  useLimits_ = value;
  Changed();
}
void HingeJoint::SetMinLimit(float degrees) {
  minLimit_ = ValidAngle("minLimit", degrees, -180, IsAwake() ? maxLimit_ : 180, minLimit_);
  Changed();
}
void HingeJoint::SetMaxLimit(float degrees) {
  maxLimit_ = ValidAngle("maxLimit", degrees, IsAwake() ? minLimit_ : -180, 180, maxLimit_);
  Changed();
}

void HingeJoint::Awake() {
  minLimit_ = ValidAngle("minLimit", minLimit_, -180, 180, 0);
  maxLimit_ = ValidAngle("maxLimit", maxLimit_, -180, 180, 0);
  // Bullet's hinge treats a lower limit above the upper one as no limit, so the pair must be in
  // order before it is used.
  if (minLimit_ > maxLimit_) {
    Log::Errorf("{}: minLimit {} is above maxLimit {}; both used the other way round", DebugPath(), minLimit_,
                maxLimit_);
    std::swap(minLimit_, maxLimit_);
  }
}

}  // namespace hr

// Content registrations: the settings are properties, so a value read from a file goes through the
// same setter (and the same checks when the joint wakes) as one set from code.
HR_REFLECT(hr::Joint) {
  HR_BASE(hr::Component);
  HR_PROPERTY(connectedBody, ConnectedBody, SetConnectedBody);
  HR_PROPERTY(anchor, Anchor, SetAnchor);
  HR_PROPERTY(axis, Axis, SetAxis);
  HR_PROPERTY(autoConfigureConnectedAnchor, AutoConfigureConnectedAnchor, SetAutoConfigureConnectedAnchor);
  HR_PROPERTY(connectedAnchor, ConnectedAnchor, SetConnectedAnchor);
  HR_PROPERTY(enableCollision, EnableCollision, SetEnableCollision);
  HR_PROPERTY(enableProjection, EnableProjection, SetEnableProjection);
  HR_PROPERTY(projectionDistance, ProjectionDistance, SetProjectionDistance);
}

HR_REFLECT(hr::CharacterJoint) {
  HR_BASE(hr::Joint);
  HR_PROPERTY(swingAxis, SwingAxis, SetSwingAxis);
  // The two limits may be read in either order: neither is held against the other until the joint
  // wakes.
  HR_PROPERTY(lowTwistLimit, LowTwistLimit, SetLowTwistLimit);
  HR_PROPERTY(highTwistLimit, HighTwistLimit, SetHighTwistLimit);
  HR_PROPERTY(swing1Limit, Swing1Limit, SetSwing1Limit);
  HR_PROPERTY(swing2Limit, Swing2Limit, SetSwing2Limit);
}

HR_REFLECT(hr::HingeJoint) {
  HR_BASE(hr::Joint);
  HR_PROPERTY(useLimits, UseLimits, SetUseLimits);
  HR_PROPERTY(minLimit, MinLimit, SetMinLimit);
  HR_PROPERTY(maxLimit, MaxLimit, SetMaxLimit);
}
