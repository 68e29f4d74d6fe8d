// The follower's spring, offsets and update modes, the constant mover on game time, and the
// visibility relay against the cameras.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "tests/common/TestEngine.h"
#include "toolkit/core/helpers/Motion.h"
#include "toolkit/core/helpers/VisibleTrigger.h"

namespace CorvaneTools::Core::Helpers::test {

namespace {

using hr::Vector3;

class MotionTest : public hr::test::EngineTest {
 protected:
  // Makes the target first, then a follower that starts at the origin. Smoothing, offset and
  // update mode keep their defaults until a test changes them.
  FollowTarget& Follower(Vector3 targetAt) {
    target = &hr::GameObject::Create("Target").GetTransform();
    target->SetPosition(targetAt);
    auto& f = hr::GameObject::Create("Follower").AddComponent<FollowTarget>();
    f.Target = target;
    return f;
  }
  static float Distance(Vector3 a, Vector3 b) { return glm::length(a - b); }
  hr::Transform* target = nullptr;
};

TEST_F(MotionTest, FollowerWithoutSmoothingLandsOnTheGoalInOneStep) {
  FollowTarget& f = Follower({3, 1, -2});
  // The goal is target plus offset: (3, 1, -2) + (0, 2, 0) = (3, 3, -2). The comparison is exact
  // because no easing is involved.
  f.offset = {0, 2, 0};
  Step();
  EXPECT_EQ(f.GetTransform().Position(), Vector3(3, 3, -2));
  EXPECT_EQ(f.velocity, Vector3(0));
}

TEST_F(MotionTest, FollowerWithoutTargetStaysPut) {
  FollowTarget& f = Follower({3, 1, -2});
  f.Target = nullptr;
  f.GetTransform().SetPosition({1, 1, 1});
  Step(5);
  // Called directly as well, so that the missing target is covered whichever way the method is
  // reached.
  f.Follow();
  EXPECT_EQ(f.GetTransform().Position(), Vector3(1, 1, 1));
  // A target destroyed under it reads as none too.
  f.Target = target;
  hr::DestroyImmediate(target->GetGameObject());
  Step(3);
  EXPECT_EQ(f.GetTransform().Position(), Vector3(1, 1, 1));
}

TEST_F(MotionTest, FollowerSmoothsTowardsTheGoalWithoutOvershoot) {
  FollowTarget& f = Follower({10, 0, 0});
  f.smoothTime = 0.3f;
  float last = 0;
  for (int i = 0; i < 120; ++i) {
    Step();
    const float x = f.GetTransform().Position().x;
    // Each frame may only move forward and, with the next check, not past 10. A spring that swings
    // around its goal would break one of the two.
    EXPECT_GE(x, last);
    EXPECT_LE(x, 10.0f);
    last = x;
  }
  EXPECT_GT(last, 9.9f);
  EXPECT_LT(Distance(f.GetTransform().Position(), {10, 0, 0}), 0.1f);
}

TEST_F(MotionTest, LocalOffsetTurnsWithTheTargetAndRotationIsCopied) {
  FollowTarget& f = Follower({0, 0, 0});
  // A quarter turn about y carries the target's forward (0, 0, 1) to world (1, 0, 0), so the local
  // offset (0, 0, 2) becomes (2, 0, 0).
  target->SetRotation(hr::Quaternion(glm::radians(Vector3(0, 90, 0))));
  f.offset = {0, 0, 2};
  f.useLocalOffset = true;
  f.useRotation = true;
  Step();
  EXPECT_LT(Distance(f.GetTransform().Position(), target->TransformDirection({0, 0, 2})), 1e-4f);
  EXPECT_LT(Distance(f.GetTransform().Position(), {2, 0, 0}), 1e-3f);
  // For unit quaternions a dot product of 1 means the same rotation with the same sign.
  EXPECT_NEAR(glm::dot(f.GetTransform().Rotation(), target->Rotation()), 1.0f, 1e-5f);
}

TEST_F(MotionTest, FollowerInPhysicsModeMovesOnlyAtPhysicsSteps) {
  FollowTarget& f = Follower({5, 0, 0});
  f.mode = FollowTarget::UpdateMode::FixedUpdate;
  Step(1, 0.001f);  // no physics step yet
  EXPECT_EQ(f.GetTransform().Position(), Vector3(0, 0, 0));
  // 50 ms is long enough for a physics step, unlike the 1 ms frame before, so only now does the
  // follower move.
  Step(1, 0.05f);
  EXPECT_LT(Distance(f.GetTransform().Position(), {5, 0, 0}), 1e-4f);
}

TEST_F(MotionTest, TranslationMovesOnScaledTime) {
  auto& t = hr::GameObject::Create("Mover").AddComponent<Translation>();
  t.speed = 2;
  t.direction = {0, 0, 1};
  // Sixty frames of 1/60 s make one second, halved to 0.5 s of game time; at speed 2 that is 1
  // unit. Ignoring the scale would give 2, far outside the tolerance.
  hr::Time::SetTimeScale(0.5f);
  Step(60, 1.0f / 60);
  EXPECT_NEAR(t.GetTransform().Position().z, 1.0f, 0.05f);  // 2 u/s for half a second of game time
  EXPECT_NEAR(t.GetTransform().Position().x, 0.0f, 1e-6f);
}

class VisibleTriggerTest : public hr::test::EngineTest {
 protected:
  // Puts the cube five units in front of the camera and hooks the listeners before the first
  // frame, so that the first "visible" is recorded too.
  VisibleTriggerTest() {
    camera = &hr::GameObject::Create("Camera").AddComponent<hr::Camera>();
    hr::GameObject& go = hr::GameObject::Create("Seen");
    go.GetTransform().SetPosition({0, 0, 5});
    renderer = &go.AddComponent<hr::MeshRenderer>(hr::PrimitiveType::Cube);
    relay = &go.AddComponent<VisibleTrigger>();
    relay->BecameVisible.AddListener([this] { events.push_back("visible"); });
    relay->BecameInvisible.AddListener([this] { events.push_back("invisible"); });
  }
  hr::Camera* camera = nullptr;
  hr::MeshRenderer* renderer = nullptr;
  VisibleTrigger* relay = nullptr;
  std::vector<std::string> events;
};

TEST_F(VisibleTriggerTest, RaisesOnEachChangeOnly) {
  Step(3);
  EXPECT_EQ(events, std::vector<std::string>{"visible"});
  renderer->GetTransform().SetPosition({0, 0, -5});  // behind the camera
  Step(3);
  // Going from behind the camera to far at the side stays out of view, so the list at the end
  // holds only one "invisible".
  renderer->GetTransform().SetPosition({40, 0, 5});  // far to the side
  Step();
  // Partly in view: the cube's corner reaches into the frustum though its centre is outside.
  const float halfWidth = 5 * std::tan(glm::radians(camera->fieldOfView / 2)) * camera->Aspect();
  // halfWidth is half the width of the view at depth 5. The centre lies 0.4 outside it, but the
  // cube reaches 0.5 to each side, so a strip of about 0.1 is still in view.
  renderer->GetTransform().SetPosition({halfWidth + 0.4f, 0, 5});
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"visible", "invisible", "visible"}));
}

TEST_F(VisibleTriggerTest, HiddenLayersDisabledRenderersAndCamerasDoNotCount) {
  Step();
  ASSERT_EQ(events, std::vector<std::string>{"visible"});
  // Each entry can undo what it did, so the next case starts with the cube visible again.
  const std::vector<std::pair<std::string, std::function<void(bool)>>> hiders = {
      {"layer out of the mask", [this](bool hide) { renderer->GetGameObject().SetLayer(hide ? 5 : 0); }},
      {"renderer off", [this](bool hide) { renderer->SetEnabled(!hide); }},
      {"camera off", [this](bool hide) { camera->SetEnabled(!hide); }},
  };
  // Clears only bit 5: the cube on layer 0 is still drawn, and disappears when the first case
  // moves it to layer 5.
  camera->cullingMask = ~(1 << 5);
  for (const auto& [what, hide] : hiders) {
    SCOPED_TRACE(what);
    events.clear();
    hide(true);
    Step();
    hide(false);
    Step();
    EXPECT_EQ(events, (std::vector<std::string>{"invisible", "visible"}));
  }
}

}  // namespace
}  // namespace CorvaneTools::Core::Helpers::test
