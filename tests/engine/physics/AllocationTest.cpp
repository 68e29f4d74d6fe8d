// A frame in steady state allocates nothing: balls resting on a plane, balls bouncing off it and
// off each other, a ball passing through a trigger, every contact callback delivered.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/HeapCounter.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

namespace hr::test {
namespace {

struct Counter : Component {
  int enters = 0, exits = 0, triggers = 0;
  float lastNormalY = 0;
  void OnCollisionEnter(const Collision& c) override {
    ++enters;
    if (c.ContactCount() > 0) lastNormalY = c.GetContact(0).normal.y;
  }
  void OnCollisionExit(const Collision&) override { ++exits; }
  void OnTriggerEnter(Collider&) override { ++triggers; }
  void OnTriggerExit(Collider&) override { ++triggers; }
};

using AllocationTest = PhysicsTest;

TEST_F(AllocationTest, FrameWithRestingAndCollidingBallsAllocatesNothing) {
  GameObject& ground = GameObject::Create("Ground");
  ground.AddComponent<PlaneCollider>();
  const PhysicsMaterialSettings lively{.bounciness = 1, .bounceCombine = PhysicsMaterialCombine::Maximum};
  std::vector<Counter*> counters;
  for (int i = 0; i < 4; ++i) {  // resting
    GameObject& b = Ball("Resting" + std::to_string(i), {static_cast<float>(i), 0.12f, -3}, {}, 0.12f);
    counters.push_back(&b.AddComponent<Counter>());
  }
  for (int i = 0; i < 4; ++i) {  // bouncing forever, from different heights so contacts come and go out of step
    GameObject& b = Ball("Bouncing" + std::to_string(i), {static_cast<float>(i), 0.6f + 0.3f * i, 3}, {}, 0.12f);
    b.GetComponent<Collider>()->SetMaterial(lively);
    counters.push_back(&b.AddComponent<Counter>());
  }
  // Two balls on one vertical line: the upper one lands on the lower one.
  GameObject& low = Ball("Low", {6, 0.5f, 0}, {}, 0.12f);
  GameObject& high = Ball("High", {6, 1.5f, 0}, {}, 0.12f);
  low.GetComponent<Collider>()->SetMaterial(lively);
  high.GetComponent<Collider>()->SetMaterial(lively);
  counters.push_back(&high.AddComponent<Counter>());
  Box("Zone", {2, 0.8f, 3}, {1, 0.4f, 1}, 0, true);  // the third bouncing ball passes through it

  Fixed(300);  // warm-up: every list has grown to what the scene needs
  int enters = 0, triggers = 0;
  for (Counter* c : counters) enters += c->enters, triggers += c->triggers;
  heap::Scope scope;
  Fixed(300);
  const uint64_t allocations = scope.Count();
  int entersAfter = 0, triggersAfter = 0;
  for (Counter* c : counters) entersAfter += c->enters, triggersAfter += c->triggers;
  // The frames measured did deliver contacts and triggers.
  EXPECT_GT(entersAfter - enters, 20);
  EXPECT_GT(triggersAfter - triggers, 4);
  EXPECT_EQ(allocations, 0u);
}

// A ball squashing in a hand changes its scale every frame: its sphere follows the size (rays meet
// the new surface, a falling ball keeps its speed) without a new shape or body each frame.
TEST_F(AllocationTest, SpheresThatChangeSizeEveryFrameFollowItWithoutAllocating) {
  GameObject& hand = GameObject::Create("Hand");
  hand.GetTransform().SetPosition({0, 2, 0});
  GameObject& held = Ball("Held", {0, 2, 0}, RigidbodySettings{.isKinematic = true}, 0.5f);
  held.GetTransform().SetParent(&hand.GetTransform(), true);
  GameObject& falling = Ball("Falling", {3, 50, 0}, RigidbodySettings{.useGravity = true}, 0.5f);
  auto pulse = [&](int frame) {
    const float k = 1.0f + 0.2f * std::sin(0.1f * static_cast<float>(frame));
    held.GetTransform().SetLocalScale({k, 0.9f * k, k});
    falling.GetTransform().SetLocalScale({k, k, k});
    return k;
  };
  for (int f = 0; f < 60; ++f) pulse(f), Fixed();
  heap::Scope scope;
  float k = 1;
  for (int f = 60; f < 120; ++f) k = pulse(f), Fixed();
  EXPECT_EQ(scope.Count(), 0u);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-5, 2, 0}, {1, 0, 0}, hit, 10));
  EXPECT_EQ(hit.collider.Get(), held.GetComponent<Collider>());
  EXPECT_NEAR(hit.point.x, -0.5f * k, 1e-3f);  // the largest axis sets the radius
  // Gravity alone for 2 s of fixed steps: resizing did not reset its speed.
  EXPECT_LT(falling.GetComponent<Rigidbody>()->Velocity().y, -15.0f);
}

// The aiming arc is cast along a path every frame: the first cast of a level that walks a crowded
// part of the tree must not grow the walk's scratch in the middle of a frame.
TEST_F(AllocationTest, FirstPathCastThroughACrowdedTreeAllocatesNothing) {
  for (int i = 0; i < 40; ++i)
    Box("Crate" + std::to_string(i), {static_cast<float>(i % 8) - 4, 0.5f, static_cast<float>(i / 8)}, {0.4f, 1, 0.4f});
  Fixed();
  std::vector<Vector3> arc;
  for (int i = 0; i <= 16; ++i) {
    const float t = static_cast<float>(i) / 16;
    arc.push_back({-5 + 7 * t, 3 - 2.8f * t, 4.5f - 4.5f * t});  // over the crates, down into the first row
  }
  RaycastHit hit;
  heap::Scope scope;
  const int segment = Physics::RaycastPath(arc, hit);
  EXPECT_EQ(scope.Count(), 0u);
  EXPECT_GE(segment, 0);
}

}  // namespace
}  // namespace hr::test
