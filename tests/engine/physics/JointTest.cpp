// Joints: a hanging chain keeps its length, limits hold under a push, projection puts a stretched
// body back, and bodies the world rebuilds mid-run (kinematic switch, layer, removal) stay safe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/ContentLoader.h"
#include "engine/physics/Joint.h"
#include "engine/physics/JointSet.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

namespace hr::test {
namespace {

enum class Kind { Character, Hinge };
const char* Name(Kind k) { return k == Kind::Character ? "Character" : "Hinge"; }

class JointTest : public PhysicsTest {
 protected:
  GameObject& Link(const std::string& name, Vector3 pos, float mass = 1, float radius = 0.1f) {
    return Ball(name, pos, {.mass = mass}, radius);
  }
  // A joint on `go` holding it to `to` (the world when null), anchored `anchor` from its centre.
  Joint& Hold(GameObject& go, Kind kind, Rigidbody* to, Vector3 anchor, Vector3 axis = {1, 0, 0}) {
    Joint* j = kind == Kind::Character ? static_cast<Joint*>(&go.AddComponent<CharacterJoint>())
                                       : static_cast<Joint*>(&go.AddComponent<HingeJoint>());
    j->SetAnchor(anchor);
    j->SetAxis(axis);
    j->SetConnectedBody(to);
    return *j;
  }
  // `n` links 0.5 apart hanging down from (0, 10, 0), each held by the one above (the first by the world).
  std::vector<GameObject*> Chain(Kind kind, int n, float lastMass = 1) {
    std::vector<GameObject*> links;
    for (int i = 0; i < n; ++i) {
      GameObject& l = Link("Link" + std::to_string(i), {0, 10 - 0.5f * (i + 1), 0}, i == n - 1 ? lastMass : 1);
      Hold(l, kind, i == 0 ? nullptr : links.back()->GetComponent<Rigidbody>(), {0, 0.5f, 0});
      links.push_back(&l);
    }
    return links;
  }
  // The largest relative error of a link's distance from the one above it (the first: from the anchor).
  static float Stretch(const std::vector<GameObject*>& links) {
    float worst = 0;
    Vector3 above(0, 10, 0);
    for (GameObject* l : links) {
      const Vector3 p = l->GetTransform().Position();
      worst = std::max(worst, std::abs(glm::distance(p, above) - 0.5f) / 0.5f);
      above = p;
    }
    return worst;
  }
};

class ChainTest : public JointTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(ChainTest, AHangingChainKeepsItsLengthUnderGravity) {
  std::vector<GameObject*> links = Chain(GetParam(), 6);
  // A push across the hinges' axis sets the chain swinging.
  links.back()->GetComponent<Rigidbody>()->SetVelocity({0, 0, 1});
  float worst = 0, swing = 0;
  for (int i = 0; i < 150; ++i) {  // three seconds
    Fixed();
    worst = std::max(worst, Stretch(links));
    swing = std::max(swing, std::abs(links.back()->GetTransform().Position().z));
  }
  EXPECT_LT(worst, 0.01f);
  EXPECT_GT(swing, 0.3f);  // it did swing: the length was held while moving, not only at rest
  EXPECT_EQ(log.Count(LogType::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ChainTest, ::testing::Values(Kind::Character, Kind::Hinge),
                         [](const auto& info) { return std::string(Name(info.param)); });

// The angle of `now` from `start` about `axis` (a twist of the bar about its length, x), or the
// angle the bar's length has turned about `axis` (a swing).
float TwistDegrees(Quaternion start, Quaternion now, Vector3 axis) {
  const Quaternion q = now * glm::inverse(start);
  return glm::degrees(2 * std::atan2(glm::dot(Vector3(q.x, q.y, q.z), axis), q.w));
}
float SwingDegrees(Quaternion start, Quaternion now, Vector3 axis) {
  const Vector3 from = start * Vector3(1, 0, 0);
  Vector3 to = now * Vector3(1, 0, 0);
  to -= axis * glm::dot(to, axis);
  return glm::degrees(std::atan2(glm::dot(glm::cross(from, to), axis), glm::dot(from, to)));
}

struct LimitCase {
  const char* name;
  Kind kind;
  Vector3 spin;  // world angular velocity given once; the angle is measured about it
  bool twist;    // measured as a twist about x, else as a swing of x
  float limit;   // signed: the side the spin goes
};
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class LimitTest : public JointTest, public ::testing::WithParamInterface<LimitCase> {};

// A bar held at its centre to the world (axis x, swing axis y), spun towards one limit: it reaches it
// and goes no further that way.
TEST_P(LimitTest, ASpinStopsAtTheLimit) {
  const LimitCase& c = GetParam();
  GameObject& bar = GameObject::Create("Bar");
  bar.AddComponent<Rigidbody>(RigidbodySettings{.useGravity = false});
  bar.AddComponent<BoxCollider>(BoxColliderSettings{.size = {1, 0.2f, 0.2f}});
  Joint& j = Hold(bar, c.kind, nullptr, {0, 0, 0});
  if (auto* cj = dynamic_cast<CharacterJoint*>(&j)) {
    cj->SetSwingAxis({0, 1, 0});
    cj->SetLowTwistLimit(-10);
    cj->SetHighTwistLimit(45);
    cj->SetSwing1Limit(20);
    cj->SetSwing2Limit(50);
  } else {
    auto& hj = static_cast<HingeJoint&>(j);
    hj.SetUseLimits(true);
    hj.SetMinLimit(-10);
    hj.SetMaxLimit(45);
  }
  const Quaternion start = bar.GetTransform().Rotation();
  Fixed();
  bar.GetComponent<Rigidbody>()->SetAngularVelocity(c.spin);
  const Vector3 axis = glm::normalize(c.spin);
  float reached = 0;  // the furthest towards the limit (it may bounce back the other way)
  for (int i = 0; i < 100; ++i) {
    Fixed();
    const Quaternion now = bar.GetTransform().Rotation();
    reached = std::max(reached, c.twist ? TwistDegrees(start, now, axis) : SwingDegrees(start, now, axis));
  }
  EXPECT_NEAR(reached, std::abs(c.limit), 4.0f);
}

INSTANTIATE_TEST_SUITE_P(Limits, LimitTest,
                         ::testing::Values(LimitCase{"HingeUp", Kind::Hinge, {3, 0, 0}, true, 45},
                                           LimitCase{"HingeDown", Kind::Hinge, {-3, 0, 0}, true, -10},
                                           LimitCase{"TwistHigh", Kind::Character, {3, 0, 0}, true, 45},
                                           LimitCase{"TwistLow", Kind::Character, {-3, 0, 0}, true, -10},
                                           LimitCase{"Swing1", Kind::Character, {0, 3, 0}, false, 20},
                                           LimitCase{"Swing2", Kind::Character, {0, 0, 3}, false, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JointTest, AHingeTurnsOnlyAboutItsAxis) {
  GameObject& bar = GameObject::Create("Bar");
  bar.AddComponent<Rigidbody>(RigidbodySettings{.useGravity = false});
  bar.AddComponent<BoxCollider>(BoxColliderSettings{.size = {1, 0.2f, 0.2f}});
  Hold(bar, Kind::Hinge, nullptr, {0, 0, 0}, {0, 0, 1});
  Fixed();
  bar.GetComponent<Rigidbody>()->SetAngularVelocity({2, 2, 2});
  Fixed(50);
  const Vector3 axis = bar.GetTransform().Rotation() * Vector3(0, 0, 1);
  EXPECT_GT(axis.z, 0.999f);
  EXPECT_GT(std::abs(TwistDegrees(Quaternion(1, 0, 0, 0), bar.GetTransform().Rotation(), {0, 0, 1})), 30.0f);
}

// Light links above a heavy end: the solver lets the chain stretch; projection holds every link on
// its anchor within the projection distance.
TEST_F(JointTest, ProjectionHoldsAStretchedChain) {
  for (bool projection : {false, true}) {
    SCOPED_TRACE(projection ? "projection on" : "projection off");
    std::vector<GameObject*> links = Chain(Kind::Character, 8, 500);
    for (GameObject* l : links) {
      auto* j = l->GetComponent<CharacterJoint>();
      j->SetEnableProjection(projection);
      j->SetProjectionDistance(0.02f);
    }
    float worst = 0;
    for (int i = 0; i < 100; ++i) {
      Fixed();
      for (GameObject* l : links) worst = std::max(worst, l->GetComponent<Joint>()->AnchorError());
    }
    if (projection)
      EXPECT_LE(worst, 0.02f);
    else
      EXPECT_GT(worst, 0.02f);  // the case projection exists for
    for (GameObject* l : links) engine->DestroyImmediate(l);
  }
}

// The world rebuilds a body's simulation when it turns kinematic, changes layer or leaves; the joint
// follows, never touching the body it was made for.
TEST_F(JointTest, JointsSurviveBodiesRebuiltOrRemoved) {
  std::vector<GameObject*> links = Chain(Kind::Character, 3);
  auto* middle = links[1]->GetComponent<Rigidbody>();
  Fixed(5);
  middle->SetIsKinematic(true);
  Fixed(5);
  links[1]->SetLayer(3);
  middle->SetIsKinematic(false);
  Fixed(5);
  links[1]->SetActive(false);  // its joint and body leave; the last link's connected body is gone
  Fixed(5);
  links[1]->SetActive(true);
  Fixed(50);
  EXPECT_LT(Stretch(links), 0.01f);
  engine->DestroyImmediate(links[1]);  // the last link falls: nothing holds it now
  const float y = links[2]->GetTransform().Position().y;
  Fixed(25);
  EXPECT_LT(links[2]->GetTransform().Position().y, y - 0.5f);
  EXPECT_NEAR(glm::distance(links[0]->GetTransform().Position(), Vector3(0, 10, 0)), 0.5f, 0.005f);
  EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(JointTest, AJointWithoutItsOwnBodyIsNamedOnce) {
  GameObject& go = GameObject::Create("Loose");
  go.AddComponent<HingeJoint>();
  GameObject& self = Link("Self", {5, 0, 0});
  Hold(self, Kind::Hinge, self.GetComponent<Rigidbody>(), {0, 0, 0});
  Fixed(3);
  EXPECT_EQ(log.Count(LogType::Error), 2);
  EXPECT_TRUE(log.Contains(LogType::Error, "Loose"));
  EXPECT_TRUE(log.Contains(LogType::Error, "to itself"));
}

TEST_F(JointTest, AJointFromAFileHoldsItsConnectedBody) {
  Scene& scene = engine->Scenes().CreateScene("FromFile");
  std::vector<std::string> errors;
  {
    Engine::Batch batch(*engine);
    ASSERT_TRUE(LoadSceneText(R"({"objects": [
      {"id": 1, "name": "Top", "transform": {"localPosition": [0, 5, 0]}, "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "SphereCollider", "fields": {"radius": 0.1}}]},
      {"name": "Bottom", "transform": {"localPosition": [0, 4, 0]}, "components": [
        {"type": "Rigidbody"}, {"type": "SphereCollider", "fields": {"radius": 0.1}},
        {"type": "HingeJoint", "fields": {"connectedBody": {"ref": 1}, "anchor": [0, 1, 0]}}]}
    ]})",
                              "test.json", scene, errors));
  }
  for (const auto& e : errors) ADD_FAILURE() << e;
  GameObject* bottom = GameObject::Find("Bottom");
  bottom->GetComponent<Rigidbody>()->SetVelocity({0, 0, 2});
  Fixed(100);
  EXPECT_NEAR(glm::distance(bottom->GetTransform().Position(), Vector3(0, 5, 0)), 1.0f, 0.01f);
  EXPECT_GT(std::abs(bottom->GetTransform().Position().z), 0.05f);
  EXPECT_EQ(bottom->GetComponent<HingeJoint>()->ConnectedAnchor(), Vector3(0, 0, 0));
}

}  // namespace
}  // namespace hr::test
