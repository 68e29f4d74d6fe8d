/*
 * Builds small scenes, runs them in fixed steps of 0.02 s and compares body velocities and
 * positions with values worked out by hand. The parameterised tests take one table row per run:
 * the force modes share a single push, and the resting shapes share a single drop onto a box. Most
 * expectations hold only after a step, because queued forces reach the velocity there. The last
 * test runs a whole random scene in fresh engines and compares the recorded positions bit by bit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/math/Random.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

namespace hr::test {
namespace {

using RigidbodyTest = PhysicsTest;

struct ForceCase {
  const char* name;
  ForceMode mode;
  float expectedVz;  // after one step of 0.02 s, mass 2, push 10 along z
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

// PhysicsTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, VelocityChangeAfterOneStep) {
  GameObject& ball = Ball("Ball", {0, 0, 0}, {.mass = 2, .useGravity = false});
  auto* rb = ball.GetComponent<Rigidbody>();
  rb->AddForce({0, 0, 10}, GetParam().mode);
  EXPECT_EQ(rb->Velocity(), Vector3(0.0f));  // applied at the step, not before
  Fixed();
  EXPECT_NEAR(rb->Velocity().z, GetParam().expectedVz, 1e-5f);
  EXPECT_EQ(rb->Velocity().y, 0.0f);
  Fixed();  // a force lasts one step
  EXPECT_NEAR(rb->Velocity().z, GetParam().expectedVz, 1e-5f);
}

// The four modes differ in whether mass and step length count: Force gives 10 / 2 * 0.02 = 0.1,
// Acceleration 10 * 0.02 = 0.2, Impulse 10 / 2 = 5 and VelocityChange the full 10. The mass of 2
// keeps the four results apart.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10 / 2.0f * 0.02f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10 * 0.02f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10 / 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, GravityDragAndKinematicSwitches) {
  GameObject& a = Ball("Free", {0, 10, 0});
  GameObject& b = Ball("NoGravity", {5, 10, 0}, {.useGravity = false});
  GameObject& c = Ball("Dragged", {10, 10, 0}, {.drag = 5});
  GameObject& held = Ball("Held", {15, 10, 0}, {.isKinematic = true});
  Fixed(50);  // one second
  // 50 steps of 0.02 s at 9.81 m/s² add up to 9.81 m/s, provided no default drag slows the ball.
  EXPECT_NEAR(a.GetComponent<Rigidbody>()->Velocity().y, -9.81f, 0.01f);
  EXPECT_EQ(b.GetTransform().Position().y, 10.0f);
  EXPECT_GT(c.GetComponent<Rigidbody>()->Velocity().y, -2.5f);  // terminal speed g / drag ~ 2
  EXPECT_EQ(held.GetTransform().Position().y, 10.0f);
  // Launch the held ball: kinematic off, gravity on, a velocity (the ball's physics flight).
  auto* rb = held.GetComponent<Rigidbody>();
  rb->SetIsKinematic(false);
  rb->SetVelocity({0, 5, 3});
  Fixed();
  // The same step applies gravity to the new velocity: 5 - 0.1962 = 4.8038.
  EXPECT_NEAR(rb->Velocity().y, 5 - 9.81f * 0.02f, 1e-4f);
  EXPECT_NEAR(held.GetTransform().Position().z, 3 * 0.02f, 1e-5f);
  // Back to kinematic: it stays where it is put.
  rb->SetIsKinematic(true);
  held.GetTransform().SetPosition({15, 2, 0});
  Fixed(10);
  EXPECT_EQ(held.GetTransform().Position(), Vector3(15, 2, 0));
  // A new global gravity reaches bodies asleep on the ground too: sideways gravity rolls them off.
  GameObject& resting = Ball("Resting", {30, 0.6f, 0});
  // The box top is at y 0.1 and the ball's radius is 0.5, so its centre at 0.6 starts in contact
  // and the 200 steps can settle it.
  Box("Ground", {30, 0, 0}, {2, 0.2f, 2});
  Fixed(200);
  Physics::SetGravity({9.81f, 0, 0});
  // Half a second at 9.81 m/s² would carry a free body about 1.2 m, so the 0.5 m asked for leaves
  // room for friction while a body still asleep would fail.
  Fixed(25);
  EXPECT_GT(resting.GetTransform().Position().x, 30.5f);
  // Downward gravity has to be back before the last check, which expects a negative y velocity.
  Physics::SetGravity({0, -9.81f, 0});
  // Gravity switched on for a ball that had none.
  b.GetComponent<Rigidbody>()->SetUseGravity(true);
  Fixed();
  EXPECT_LT(b.GetComponent<Rigidbody>()->Velocity().y, 0.0f);
}

TEST_F(RigidbodyTest, DeactivatedBodyComesBackAtRest) {
  GameObject& ball = Ball("Ball", {0, 0, 0}, {.useGravity = false});
  auto* rb = ball.GetComponent<Rigidbody>();
  // The set velocity and the pushed one both go through a step, so the body is really moving in y
  // and z when it is switched off.
  rb->SetVelocity({0, 0, 5});
  rb->AddForce({0, 3, 0}, ForceMode::VelocityChange);
  Fixed();
  ball.SetActive(false);  // back to the pool
  ball.SetActive(true);   // spawned again
  EXPECT_EQ(rb->Velocity(), Vector3(0.0f));
  // Gravity is off for this ball, so any drift over the next five steps could come only from
  // motion that survived the deactivation.
  const Vector3 at = ball.GetTransform().Position();
  Fixed(5);
  EXPECT_EQ(ball.GetTransform().Position(), at);
}

// The push fades linearly with the distance to the body's centre, as 1 - distance / radius. With
// strength 10 and radius 4, distance 1 gives 7.5 and distance 3 gives 2.5, while distance 6 is
// outside and gives nothing. VelocityChange keeps mass out of the numbers.
TEST_F(RigidbodyTest, ExplosionForcePushesAwayAndFallsOffWithDistance) {
  GameObject& near = Ball("Near", {1, 0, 0}, {.useGravity = false});
  GameObject& far = Ball("Far", {0, 0, 3}, {.useGravity = false});
  GameObject& out = Ball("Out", {-6, 0, 0}, {.useGravity = false});
  for (GameObject* g : {&near, &far, &out})
    g->GetComponent<Rigidbody>()->AddExplosionForce(10, {0, 0, 0}, 4, 0, ForceMode::VelocityChange);
  Fixed();
  EXPECT_NEAR(near.GetComponent<Rigidbody>()->Velocity().x, 10 * 0.75f, 1e-4f);
  EXPECT_NEAR(far.GetComponent<Rigidbody>()->Velocity().z, 10 * 0.25f, 1e-4f);
  EXPECT_EQ(out.GetComponent<Rigidbody>()->Velocity(), Vector3(0.0f));
}

// Each bad value has its own replacement: a negative mass becomes 1, a NaN drag 0, a negative size
// its absolute value and an unknown direction 1. An infinite velocity leaves the body at rest.
TEST_F(RigidbodyTest, BadSettingsAreLoggedWithThePathAndReplaced) {
  GameObject& go = GameObject::Create("Bad");
  auto& rb = go.AddComponent<Rigidbody>(RigidbodySettings{.mass = -3, .drag = std::nanf("")});
  auto& box = go.AddComponent<BoxCollider>(BoxColliderSettings{.size = {-2, 1, 1}});
  EXPECT_EQ(rb.Mass(), 1.0f);
  EXPECT_EQ(rb.Drag(), 0.0f);
  EXPECT_EQ(box.Size(), Vector3(2, 1, 1));
  EXPECT_TRUE(log.Contains(LogType::Error, "Bad (Rigidbody): mass -3"));
  EXPECT_TRUE(log.Contains(LogType::Error, "Bad (BoxCollider): size (-2, 1, 1)"));
  rb.SetVelocity({0, std::numeric_limits<float>::infinity(), 0});
  EXPECT_EQ(rb.Velocity(), Vector3(0.0f));
  auto& cap = go.AddComponent<CapsuleCollider>();
  cap.SetDirection(7);
  EXPECT_EQ(cap.Direction(), 1);
  EXPECT_TRUE(log.Contains(LogType::Error, "direction 7"));
  // Steps the repaired body once, so the replaced values also pass through the simulation.
  Fixed();
}

// Each shape as the simulated body: where the object comes to rest on a ground whose top is y 0.5.
struct RestCase {
  const char* name;
  std::function<void(GameObject&)> add;
  // Height of the object's origin, which differs from the collider's centre when the collider is
  // offset.
  float restY;
};
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class RestingShapeTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestingShapeTest, ComesToRestOnTheGround) {
  Box("Ground", {0, 0, 0}, {20, 1, 20});
  GameObject& go = GameObject::Create("Body");
  go.GetTransform().SetPosition({0, 4, 0});
  go.AddComponent<Rigidbody>();
  GetParam().add(go);
  // Five seconds, far more than the fall from y 4 takes, so the body has time to settle.
  Fixed(250);
  EXPECT_NEAR(go.GetTransform().Position().y, GetParam().restY, 0.03f);
}

// restY is the ground top at 0.5 plus the distance from the origin down to the shape's lowest
// point. The box adds 1 (half of 2), the upright capsule 1.5 (half of 3), and the lying one only
// its radius of 0.25. The sphere's lowest point is 0.5 above the origin, so the origin ends at 0.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RestingShapeTest,
    ::testing::Values(
        RestCase{"Box",
                 [](GameObject& g) {
                   g.AddComponent<BoxCollider>(BoxColliderSettings{.size = {1, 2, 1}});
                 },
                 1.5f},
        RestCase{"UprightCapsule",
                 [](GameObject& g) { g.AddComponent<CapsuleCollider>(CapsuleColliderSettings{.height = 3}); }, 2.0f},
        RestCase{"LyingCapsule",
                 [](GameObject& g) {
                   g.AddComponent<CapsuleCollider>(
                       CapsuleColliderSettings{.radius = 0.25f, .height = 3, .direction = 2});
                 },
                 0.75f},
        RestCase{"OffCentreSphere",
                 [](GameObject& g) {
                   g.AddComponent<SphereCollider>(SphereColliderSettings{.center = {0, 1, 0}, .radius = 0.5f});
                 },
                 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidbodyTest, ScaledBallTakesItsScaledSize) {
  Box("Ground", {0, 0, 0}, {10, 1, 10});
  GameObject& ball = Ball("Ball", {0, 3, 0});
  // The scale changes after the collider was added and must still reach it; a ball left at radius
  // 0.5 would rest at 1.0 instead of 1.5.
  ball.GetTransform().SetLocalScale(Vector3(2.0f));  // radius 1 now
  Fixed(200);
  EXPECT_NEAR(ball.GetTransform().Position().y, 1.5f, 0.03f);
}

TEST_F(RigidbodyTest, InterpolatedPoseLiesBetweenSteps) {
  engine->GetTimeState().fixedDeltaTime = 0.02f;
  GameObject& ball =
      Ball("Ball", {0, 0, 0}, {.useGravity = false, .interpolation = RigidbodyInterpolation::Interpolate});
  ball.GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
  Fixed(3);             // at 0.06 s: x 0.06
  // 0.01 s is less than a fixed step, so the body stays at 0.06 and only the transform moves, to
  // the midpoint of the last two poses.
  engine->Step(0.01f);  // half way to the next step: shows between 0.04 and 0.06
  EXPECT_NEAR(ball.GetTransform().Position().x, 0.05f, 1e-4f);
  EXPECT_NEAR(ball.GetComponent<Rigidbody>()->Position().x, 0.06f, 1e-5f);
  // The two halves complete a step. The transform restarts at the older pose of the new pair, so
  // what is shown trails the body by up to one step.
  engine->Step(0.01f);  // a step ran: x 0.08, shown at its start of interpolation 0.06
  EXPECT_NEAR(ball.GetComponent<Rigidbody>()->Position().x, 0.08f, 1e-5f);
  EXPECT_NEAR(ball.GetTransform().Position().x, 0.06f, 1e-4f);
}

// Same scene, same seed, same steps in two fresh engines: bit-identical trajectories.
std::vector<Vector3> RunScene(uint64_t seed) {
  // Declared before the engine so that it is destroyed after it; the data folder outlives its
  // user.
  test::TempDir dir;
  Engine engine(EngineSettings{.dataDir = dir.Path(), .seed = seed});
  GameObject::Create("Ground").AddComponent<BoxCollider>(BoxColliderSettings{.size = {20, 1, 20}});
  std::vector<Rigidbody*> balls;
  for (int i = 0; i < 12; ++i) {
    GameObject& go = GameObject::Create("Ball" + std::to_string(i));
    go.GetTransform().SetPosition(
        Vector3(Random::Range(-3.0f, 3.0f), Random::Range(1.0f, 6.0f), Random::Range(-3.0f, 3.0f)));
    auto& rb = go.AddComponent<Rigidbody>(RigidbodySettings{.drag = 0.1f});
    go.AddComponent<SphereCollider>(SphereColliderSettings{.radius = Random::Range(0.2f, 0.6f)});
    rb.SetVelocity(Random::insideUnitSphere() * 4.0f);
    balls.push_back(&rb);
  }
  std::vector<Vector3> trace;
  // 180 frames of 12 balls give 2160 positions. The explosion at frame 30 adds an outside push to
  // one ball in mid-run.
  for (int f = 0; f < 180; ++f) {
    if (f == 30) balls[3]->AddExplosionForce(300, {0, 0, 0}, 10);
    engine.Step(1.0f / 60.0f);
    for (Rigidbody* rb : balls) trace.push_back(rb->GetTransform().Position());
  }
  return trace;
}

TEST(PhysicsDeterminism, SameSeedGivesBitIdenticalTrajectories) {
  const auto a = RunScene(42);
  const auto b = RunScene(42);
  ASSERT_EQ(a.size(), b.size());
  // Comparing bytes is stricter than comparing floats: it also tells 0.0 from -0.0. The size check
  // above keeps it from reading past the end of b.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3)), 0);
  // A different seed has to change the result; otherwise a scene that ignored its seed would pass
  // the check above.
  const auto c = RunScene(7);
  EXPECT_NE(std::memcmp(a.data(), c.data(), a.size() * sizeof(Vector3)), 0);
}

}  // namespace
}  // namespace hr::test
