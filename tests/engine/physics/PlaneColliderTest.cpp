// The plane collider as a ground: balls rest on it and report their contact, and a plane on a
// dynamic body leaves the body its real shape.
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsTestUtil.h"

namespace hr::test {
namespace {

using PlaneColliderTest = PhysicsTest;

TEST_F(PlaneColliderTest, BallsComeToRestOnAPlaneGroundAndReportTheContact) {
  GameObject& ground = GameObject::Create("Ground");
  ground.GetTransform().SetPosition({0, 0.5f, 0});
  ground.AddComponent<PlaneCollider>();
  std::vector<std::string> events;
  GameObject& ball = Ball("Ball", {0, 3, 0}, {}, 0.12f);
  auto& rec = ball.AddComponent<ContactRecorder>(&events);
  // A tilted plane far away: a ball rolls down it rather than resting.
  GameObject& ramp = GameObject::Create("Ramp");
  ramp.GetTransform().SetPositionAndRotation({100, 3, 0}, Quat::Euler(0, 0, 20));
  ramp.AddComponent<PlaneCollider>();
  GameObject& roller = Ball("Roller", {100, 5, 0}, {}, 0.12f);
  Fixed(200);
  EXPECT_NEAR(ball.GetTransform().Position().y, 0.62f, 0.01f);
  EXPECT_EQ(Count(events, "CollisionEnter:Ball<-Ground"), 1);
  ASSERT_GT(rec.last.ContactCount(), 0);
  EXPECT_NEAR(glm::distance(rec.last.GetContact(0).normal, Vector3(0, 1, 0)), 0.0f, 1e-3f);
  EXPECT_LT(roller.GetTransform().Position().x, 99.0f);  // downhill is -x for this tilt
  EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(PlaneColliderTest, OnADynamicBodyThePlaneFollowsAndTheSphereSimulates) {
  GameObject& floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
  GameObject& body = Ball("Body", {0, 2, 0}, {}, 0.5f, 3);
  body.AddComponent<PlaneCollider>(PlaneColliderSettings{.center = {0, -5, 0}});
  Fixed(150);
  // Rests on its sphere (a plane as the body would have no mass and sink or fly).
  EXPECT_NEAR(body.GetTransform().Position().y, 0.5f, 0.03f);
  // The plane moved with its object: straight down through the body, past its sphere, it lies 5
  // below the body.
  const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 10, 0}, {0, -1, 0}, 100, 1u << 3);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[1].collider.Get(), body.GetComponent<PlaneCollider>());
  EXPECT_NEAR(hits[1].point.y, body.GetTransform().Position().y - 5, 1e-3f);
  (void)floor;
}

}  // namespace
}  // namespace hr::test
