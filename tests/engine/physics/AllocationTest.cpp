// A frame in steady state allocates nothing: balls resting on a plane, balls bouncing off it and
// off each other, a ball passing through a trigger, every contact callback delivered.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace hr::test
