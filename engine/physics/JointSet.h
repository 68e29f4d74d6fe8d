// The joints of one physics world (internal to the physics module). Bullet's constraints are built
// from the joints' settings and joined to the world only for the solver's step: a body the world
// rebuilds between steps (a new shape, kinematic switched) is never left referenced by a constraint.
// After the step, projection moves a body back onto its anchor.
#pragma once

#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;
class btRigidBody;

namespace hr {
class Joint;
class Rigidbody;
}  // namespace hr

namespace hr::physics_detail {

class JointSet {
 public:
  JointSet();
  ~JointSet();

  void Add(Joint& joint);
  void Remove(Joint& joint);
  int Count() const { return static_cast<int>(entries_.size()); }

  // Around the world's step: constraints in before, projection and constraints out after.
  void BeforeStep(btDiscreteDynamicsWorld& world);
  void AfterStep(btDiscreteDynamicsWorld& world);

  struct Entry;

 private:
  std::vector<std::unique_ptr<Entry>> entries_;  // by joint id: walks go in creation order
};

// The simulated body of a component, or null when it is not in the world (PhysicsWorld.cpp).
btRigidBody* SimulatedBody(const Rigidbody& rb);

}  // namespace hr::physics_detail
