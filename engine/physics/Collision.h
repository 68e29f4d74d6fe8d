// What a collision callback receives about the other side of a contact.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

namespace hr {

class Collider;
class Rigidbody;

struct ContactPoint {
  Vector3 point{0.0f};
  Vector3 normal{0.0f, 1.0f, 0.0f};  // points from the other collider towards the receiver
  float separation = 0;              // negative when penetrating
};

struct Collision {
  Ref<Collider> collider;      // the other collider
  Ref<Rigidbody> rigidbody;    // the other collider's body; none for a static collider
  Ref<GameObject> gameObject;  // the other body's object (the collider's when it has no body)
  Ref<Transform> transform;    // that object's transform
  // Velocity of the other side relative to the receiver, just before the step that made the contact.
  Vector3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;  // empty on exit

  int ContactCount() const { return static_cast<int>(contacts.size()); }
  // IndexOutOfRangeException when i is not a contact.
  const ContactPoint& GetContact(int i) const;
};

}  // namespace hr
