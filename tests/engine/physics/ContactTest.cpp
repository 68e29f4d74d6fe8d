/*
 * Runs small scenes through fixed physics steps and checks where bodies end up and which contact
 * callbacks fire. Most tests attach a recorder that appends text such as "TriggerEnter:Zone<-Ball"
 * to a local list, with the receiver left of the arrow and the other object right of it, then step
 * the world and count entries. Changes to layers, parents or enabled colliders are made between
 * steps and judged after a later one. Component order and creation order matter where a test
 * depends on who hears of a contact first.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/engine/physics/PhysicsTestUtil.h"

namespace hr::test {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, SphereDroppedOnGroundComesToRestOnIt) {
  Box("Ground", {0, 0, 0}, {10, 1, 10});
  GameObject& ball = Ball("Ball", {0, 5, 0});
  // Six seconds at 0.02 s a step. The 4 unit fall takes about 0.9 s; the rest lets the ball
  // settle.
  Fixed(300);
  auto* rb = ball.GetComponent<Rigidbody>();
  EXPECT_NEAR(ball.GetTransform().Position().y, 1.0f, 0.02f);  // ground top 0.5 + radius 0.5
  EXPECT_NEAR(ball.GetTransform().Position().x, 0.0f, 1e-3f);
  EXPECT_LT(glm::length(rb->Velocity()), 0.05f);
}

TEST_F(ContactTest, KinematicBallThroughTriggerRaisesEnterThenExitOnce) {
  std::vector<std::string> ev;
  GameObject& zone = Box("Zone", {0, 0, 5}, {2, 2, 2}, 0, true);
  zone.AddComponent<ContactRecorder>(&ev);
  // Kinematic, so gravity doesn't move it and its path is just the positions set below.
  GameObject& ball = Ball("Ball", {0, 0, 0}, {.isKinematic = true});
  ball.AddComponent<ContactRecorder>(&ev);
  // Moved by code each frame, as a tween would.
  for (int i = 0; i <= 100; ++i) {
    // The zone spans z 4 to 6 and the ball's radius is 0.5, so they overlap from about 3.5 to 6.5:
    // some 30 steps, well above the 10 stays asked for below.
    ball.GetTransform().SetPosition({0, 0, static_cast<float>(i) * 0.1f});
    Fixed();
  }
  EXPECT_EQ(Count(ev, "TriggerEnter:Zone<-Ball"), 1);
  EXPECT_EQ(Count(ev, "TriggerEnter:Ball<-Zone"), 1);
  EXPECT_EQ(Count(ev, "TriggerExit:Zone<-Ball"), 1);
  EXPECT_EQ(Count(ev, "TriggerExit:Ball<-Zone"), 1);
  EXPECT_GT(Count(ev, "TriggerStay:Zone<-Ball"), 10);
  // Enter comes before any stay, exit after all of them.
  auto first = std::find(ev.begin(), ev.end(), "TriggerEnter:Zone<-Ball");
  auto exit = std::find(ev.begin(), ev.end(), "TriggerExit:Zone<-Ball");
  auto stay = std::find(ev.begin(), ev.end(), "TriggerStay:Zone<-Ball");
  EXPECT_LT(first, stay);
  // base() of a reverse iterator points one past the element found, so this compares last stay + 1
  // with exit + 1: the last stay lies before the exit.
  EXPECT_LT(std::find(ev.rbegin(), ev.rend(), "TriggerStay:Zone<-Ball").base(), exit + 1);
  // Not a solid contact: the ball is not stopped, and no collision is reported.
  EXPECT_NEAR(ball.GetTransform().Position().z, 10.0f, 1e-5f);
  EXPECT_EQ(Count(ev, "CollisionEnter:Ball<-Zone"), 0);
}

TEST_F(ContactTest, TriggerSwitchedOffRaisesNothing) {
  std::vector<std::string> ev;
  GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  zone.AddComponent<ContactRecorder>(&ev);
  zone.GetComponent<BoxCollider>()->SetEnabled(false);
  GameObject& ball = Ball("Ball", {0, 0, -3}, {.isKinematic = true});
  // The path runs from z -3 to 3, right through the zone's -1 to 1, so silence can't come from a
  // miss.
  for (int i = 0; i <= 60; ++i) {
    ball.GetTransform().SetPosition({0, 0, -3 + static_cast<float>(i) * 0.1f});
    Fixed();
  }
  EXPECT_TRUE(ev.empty());
  // Switched back on while the ball is inside: it enters.
  ball.GetTransform().SetPosition({0, 0, 0});
  zone.GetComponent<BoxCollider>()->SetEnabled(true);
  Fixed();
  EXPECT_EQ(Count(ev, "TriggerEnter:Zone<-Ball"), 1);
}

TEST_F(ContactTest, SwitchingATriggerOffInsideItsEnterCallbackStopsFurtherContacts) {
  std::vector<std::string> ev;
  struct Switcher : Component {
    // Runs while the contact is being delivered. The collider's state has to be checked again
    // before each further callback, or the recorders on the zone and the ball would still hear of
    // it.
    void OnTriggerEnter(Collider&) override { GetComponent<BoxCollider>()->SetEnabled(false); }
  };
  GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  zone.AddComponent<Switcher>();
  zone.AddComponent<ContactRecorder>(&ev);  // after the switcher on the same object
  GameObject& ball = Ball("Ball", {0, 0, 0}, {.isKinematic = true});
  ball.AddComponent<ContactRecorder>(&ev);
  Fixed(5);
  EXPECT_TRUE(ev.empty());
  // Only the ball's collider is left: a disabled one is taken out of the world.
  EXPECT_EQ(PhysicsWorld::Of(*engine).ColliderCount(), 1);
}

TEST_F(ContactTest, CollisionMatrixFiltersContacts) {
  constexpr int kBall = 8, kGround = 10, kOther = 11;
  Physics::IgnoreLayerCollision(kBall, kGround);
  // The arguments are swapped on purpose: the matrix is symmetric.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(kGround, kBall));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kBall, kOther));
  std::vector<std::string> ev;
  Box("Ground", {0, 0, 0}, {4, 1, 4}, kGround);
  Box("Floor", {0, -5, 0}, {4, 1, 4}, kOther);
  GameObject& ball = Ball("Ball", {0, 3, 0}, {}, 0.5f, kBall);
  ball.AddComponent<ContactRecorder>(&ev);
  // Four seconds; the 7 unit fall from y 3 to -4 needs about 1.2. The resting height is the
  // floor's top at -4.5 plus the radius 0.5.
  Fixed(200);
  // Falls through the ignored ground and lands on the other floor.
  EXPECT_NEAR(ball.GetTransform().Position().y, -4.0f, 0.03f);
  EXPECT_EQ(Count(ev, "CollisionEnter:Ball<-Ground"), 0);
  EXPECT_EQ(Count(ev, "CollisionEnter:Ball<-Floor"), 1);
  // Allowed again: the pair collides again once re-added (ball resting on floor meets nothing new).
  Physics::IgnoreLayerCollision(kBall, kGround, false);
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kBall, kGround));
}

TEST_F(ContactTest, CollisionMatrixAlsoFiltersTriggers) {
  Physics::IgnoreLayerCollision(3, 4);
  std::vector<std::string> ev;
  Box("Zone", {0, 0, 0}, {2, 2, 2}, 3, true).AddComponent<ContactRecorder>(&ev);
  // The ball starts inside the zone, so only the layer matrix keeps the first three steps silent.
  GameObject& ball = Ball("Ball", {0, 0, 0}, {.isKinematic = true}, 0.5f, 4);
  Fixed(3);
  EXPECT_TRUE(ev.empty());
  ball.SetLayer(5);  // a layer change is picked up at the next step
  Fixed();
  EXPECT_EQ(Count(ev, "TriggerEnter:Zone<-Ball"), 1);
}

TEST_F(ContactTest, LayerMatrixFromProjectSettings) {
  // The second pair names layer 40, which is refused. The error gives its index, 1, and the first
  // pair is still kept.
  const auto j = nlohmann::json::parse(R"({"gravity": [0, -20, 0], "ignoreLayerCollisions": [[1, 2], [40, 1]],
                                            "queriesHitTriggers": "yes"})");
  const PhysicsSettings s = PhysicsSettingsFromJson(j, "PhysicsSettings.json");
  EXPECT_EQ(s.gravity, Vector3(0, -20, 0));
  ASSERT_EQ(s.ignoreLayerCollisions.size(), 1u);
  EXPECT_TRUE(s.queriesHitTriggers);  // bad value: default kept
  EXPECT_TRUE(log.Contains(LogType::Error, "PhysicsSettings.json: 'ignoreLayerCollisions'[1]"));
  EXPECT_TRUE(log.Contains(LogType::Error, "PhysicsSettings.json: 'queriesHitTriggers'"));
  // The settings reach the world here; until then they are only a parsed value.
  Physics::ApplySettings(s);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(2, 1));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(1, 3));
  EXPECT_EQ(Physics::Gravity(), Vector3(0, -20, 0));
}

TEST_F(ContactTest, CollisionReportsOtherColliderContactAndRelativeVelocity) {
  std::vector<std::string> ev;
  GameObject& ground = Box("Ground", {0, 0, 0}, {10, 1, 10});
  ground.SetTag("Floor");
  GameObject& ball = Ball("Ball", {0, 3, 0});
  auto& rec = ball.AddComponent<ContactRecorder>(&ev);
  ground.AddComponent<ContactRecorder>(&ev);
  // The 2 unit fall takes about 0.64 s, or 32 steps, so the ball has landed well before step 60.
  Fixed(60);
  ASSERT_EQ(Count(ev, "CollisionEnter:Ball<-Ground"), 1);
  EXPECT_EQ(Count(ev, "CollisionEnter:Ground<-Ball"), 1);
  const Collision& c = rec.last;
  EXPECT_EQ(c.collider.Get(), ground.GetComponent<BoxCollider>());
  // The ground is a collider without a Rigidbody, so there is no body to report.
  EXPECT_EQ(c.rigidbody.Get(), nullptr);
  EXPECT_TRUE(c.transform->CompareTag("Floor"));
  ASSERT_GE(c.ContactCount(), 1);
  EXPECT_NEAR(c.GetContact(0).point.y, 0.5f, 0.05f);
  EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);  // from the ground towards the ball
  // The ground, seen from the falling ball, comes up at about the impact speed sqrt(2 g h).
  EXPECT_NEAR(c.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.0f), 0.5f);
  // Valid indices end at ContactCount() - 1; the count itself is the first one out of range.
  EXPECT_THROW(c.GetContact(c.ContactCount()), IndexOutOfRangeException);
  // Lifted off: exit once.
  ball.GetTransform().SetPosition({0, 5, 0});
  // Without its old velocity the ball falls only about a centimetre in two steps, so it can't
  // touch the ground again before the exit is counted.
  ball.GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
  Fixed(2);
  EXPECT_EQ(Count(ev, "CollisionExit:Ball<-Ground"), 1);
}

TEST_F(ContactTest, DestroyingABodyInsideItsOwnCollisionCallbackIsSafe) {
  std::vector<std::string> ev;
  // Two balls land in the same step; A destroys itself at once, B at the end of the frame. Made
  // before the ground, each ball hears of its contact before the ground does.
  GameObject& a = Ball("A", {-2, 2, 0});
  GameObject& b = Ball("B", {2, 2, 0});
  Box("Ground", {0, 0, 0}, {10, 1, 10}).AddComponent<ContactRecorder>(&ev);
  // These references read as null once their object is destroyed, so they can be tested after the
  // run, when a and b no longer refer to live objects.
  Ref<GameObject> ra = &a, rb = &b;
  a.AddComponent<ContactRecorder>(&ev).onCollisionEnter = [&a](const Collision&) { DestroyImmediate(&a); };
  b.AddComponent<ContactRecorder>(&ev).onCollisionEnter = [&b](const Collision&) { Destroy(&b); };
  Fixed(120);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  EXPECT_EQ(Count(ev, "CollisionEnter:A<-Ground"), 1);
  // The ground's half of A's contact is skipped: A was gone before its turn.
  EXPECT_EQ(Count(ev, "CollisionEnter:Ground<-A"), 0);
  // Destroy waits until the end of the frame, so B still exists when the ground's callback gets
  // its turn.
  EXPECT_EQ(Count(ev, "CollisionEnter:Ground<-B"), 1);
  // The ground was never told that A entered, so it must not hear of an exit either.
  EXPECT_EQ(Count(ev, "CollisionExit:Ground<-A"), 0);
  // What remains is the ground's collider, which has no body.
  EXPECT_EQ(PhysicsWorld::Of(*engine).ColliderCount(), 1);
  EXPECT_EQ(PhysicsWorld::Of(*engine).BodyCount(), 0);
  EXPECT_EQ(log.Count(LogType::Exception), 0);
}

TEST_F(ContactTest, ThrowingCallbackIsLoggedAndOthersStillRun) {
  struct Thrower : Component {
    // The thrower is attached before the recorder, so the recorder hears the event only if
    // exceptions are caught around each callback and not around the whole delivery.
    void OnTriggerEnter(Collider&) override { throw NullReferenceException("boom"); }
  };
  std::vector<std::string> ev;
  GameObject& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  zone.AddComponent<Thrower>();
  zone.AddComponent<ContactRecorder>(&ev);
  Ball("Ball", {0, 0, 0}, {.isKinematic = true});
  Fixed();
  EXPECT_EQ(Count(ev, "TriggerEnter:Zone<-Ball"), 1);
  EXPECT_TRUE(log.Contains("boom"));
}

TEST_F(ContactTest, ChildColliderReportsToItsBodyObject) {
  std::vector<std::string> ev;
  Box("Zone", {0, 0, 0}, {2, 2, 2}, 0, true);
  GameObject& body = GameObject::Create("Body");
  body.GetTransform().SetPosition({0, 0, -5});
  body.AddComponent<Rigidbody>(RigidbodySettings{.isKinematic = true});
  // The recorder sits on the body, which has no collider of its own; the event has to travel up
  // from the limb's collider.
  body.AddComponent<ContactRecorder>(&ev);
  GameObject& limb = GameObject::Create("Limb");
  // With false the limb keeps its local position of zero and so sits at the body's z of -5.
  // Keeping its world position would leave it 5 ahead of the body, and it would miss the zone
  // after the move.
  limb.GetTransform().SetParent(&body.GetTransform(), false);
  limb.AddComponent<SphereCollider>();
  // Holds at once, before any step has run.
  EXPECT_EQ(limb.GetComponent<SphereCollider>()->AttachedRigidbody(), body.GetComponent<Rigidbody>());
  body.GetTransform().SetPosition({0, 0, 0});
  Fixed();
  EXPECT_EQ(Count(ev, "TriggerEnter:Body<-Zone"), 1);
}

TEST_F(ContactTest, BodyRestingOnARemovedColliderFallsAgain) {
  GameObject& ground = Box("Ground", {0, 0, 0}, {10, 1, 10});
  Box("Floor", {0, -5, 0}, {10, 1, 10});
  GameObject& ball = Ball("Ball", {0, 1.2f, 0});
  Fixed(300);  // long enough to fall asleep on the ground
  ASSERT_NEAR(ball.GetTransform().Position().y, 1.0f, 0.02f);
  ground.GetComponent<BoxCollider>()->SetEnabled(false);
  // A sleeping body isn't simulated, so removing its support has to wake it, or it would hang at y
  // 1. The 5 unit fall takes about a second of these three.
  Fixed(150);
  EXPECT_NEAR(ball.GetTransform().Position().y, -4.0f, 0.03f);
}

TEST_F(ContactTest, SecondRigidbodyOnAnObjectIsRefused) {
  GameObject& ball = Ball("Ball", {0, 0, 0});
  ball.AddComponent<Rigidbody>();
  EXPECT_TRUE(log.Contains(LogType::Error, "Ball (Rigidbody): the object already has a Rigidbody"));
  // The refused component adds no body to the world.
  EXPECT_EQ(PhysicsWorld::Of(*engine).BodyCount(), 1);
  Fixed(10);
  EXPECT_LT(ball.GetTransform().Position().y, 0.0f);  // the first one still moves it
}

TEST_F(ContactTest, ColliderReparentedUnderABodyMovesWithIt) {
  std::vector<std::string> ev;
  Box("Zone", {0, 0, 10}, {2, 2, 2}, 0, true);
  GameObject& body = GameObject::Create("Body");
  body.AddComponent<Rigidbody>(RigidbodySettings{.isKinematic = true});
  body.AddComponent<ContactRecorder>(&ev);
  GameObject& limb = Box("Limb", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  // This step runs with the limb unattached, so the reparenting below has to move an existing
  // collider over to the body and not just set up a new one.
  Fixed();
  EXPECT_EQ(limb.GetComponent<BoxCollider>()->AttachedRigidbody(), nullptr);
  limb.GetTransform().SetParent(&body.GetTransform());
  Fixed();
  EXPECT_EQ(limb.GetComponent<BoxCollider>()->AttachedRigidbody(), body.GetComponent<Rigidbody>());
  // Only the body is moved. The zone is entered only if the limb follows.
  body.GetTransform().SetPosition({0, 0, 10});
  Fixed();
  EXPECT_EQ(Count(ev, "TriggerEnter:Body<-Zone"), 1);
}

TEST_F(ContactTest, DestroyedObjectDropsItsBodies) {
  GameObject& ball = Ball("Ball", {0, 0, 0});
  Box("Wall", {3, 0, 0}, {1, 1, 1});
  auto& world = PhysicsWorld::Of(*engine);
  EXPECT_EQ(world.ColliderCount(), 2);
  // The wall has a collider but no Rigidbody, so it doesn't count as a body.
  EXPECT_EQ(world.BodyCount(), 1);
  DestroyImmediate(&ball);
  EXPECT_EQ(world.ColliderCount(), 1);
  EXPECT_EQ(world.BodyCount(), 0);
  // Steps once more after the removal, to exercise the world with the ball's collider and body
  // gone.
  Fixed();
}

}  // namespace
}  // namespace hr::test
