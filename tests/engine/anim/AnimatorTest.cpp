// Animator parameters, the state machine's transitions and the poses its clips write.
#include "engine/anim/Animator.h"

#include "engine/core/Time.h"
#include "tests/common/TestEngine.h"

namespace hr::test {

class AnimatorTest : public EngineTest {
 protected:
  // Every call creates another object named "Model", so one test can hold several animators; the
  // controller may be null.
  Animator& Make(std::shared_ptr<AnimatorController> c) {
    auto& go = GameObject::Create("Model");
    return go.AddComponent<Animator>(std::move(c));
  }
};

TEST_F(AnimatorTest, ParametersAreSetAndReadByName) {
  auto c = std::make_shared<AnimatorController>();
  // After name and type come the float, int and bool defaults in that order, which is why the 3 of
  // "i" stands behind a placeholder 0.
  c->parameters = {{"f", AnimatorParameterType::Float, 0.5f},
                   {"i", AnimatorParameterType::Int, 0, 3},
                   {"b", AnimatorParameterType::Bool, 0, 0, true},
                   {"t", AnimatorParameterType::Trigger}};
  Animator& a = Make(c);
  EXPECT_FLOAT_EQ(a.GetFloat("f"), 0.5f);  // defaults
  EXPECT_EQ(a.GetInteger("i"), 3);
  EXPECT_TRUE(a.GetBool("b"));
  a.SetFloat("f", 2);
  a.SetInteger("i", -4);
  a.SetBool("b", false);
  a.SetTrigger("t");
  EXPECT_FLOAT_EQ(a.GetFloat("f"), 2);
  EXPECT_EQ(a.GetInteger("i"), -4);
  EXPECT_FALSE(a.GetBool("b"));
  EXPECT_TRUE(a.GetTrigger("t"));
  a.ResetTrigger("t");
  EXPECT_FALSE(a.GetTrigger("t"));
  // Access by a known name with the matching type must log nothing at any level.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreLoggedAndIgnored) {
  Animator& a = Make(AnimatorController::Character());
  a.SetFloat("speed", 1);
  EXPECT_TRUE(log.Contains(LogType::Warning, "parameter \"speed\" does not exist on Model (Animator)"));
  a.SetBool("moveSpeed", true);
  EXPECT_TRUE(log.Contains(LogType::Warning, "parameter \"moveSpeed\" of Model (Animator) is a Float, not a Bool"));
  // The refused SetBool must leave the float at its default of 0.
  EXPECT_FLOAT_EQ(a.GetFloat("moveSpeed"), 0);
  Animator& bare = Make(nullptr);
  bare.SetTrigger("shoot");
  EXPECT_TRUE(log.Contains(LogType::Warning, "has no controller"));
  EXPECT_EQ(bare.CurrentStateName(), "");
  Step(2);  // nothing to animate, nothing breaks
}

TEST_F(AnimatorTest, MoveSpeedSwitchesBetweenIdleAndMoveAndDeepensTheLean) {
  Animator& a = Make(AnimatorController::Character());
  Step(1);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  a.SetFloat("moveSpeed", 0.5f);
  // Thirty default frames are half a second, which gives the change to Move time to finish before
  // the lean is measured.
  Step(30);
  EXPECT_EQ(a.CurrentStateName(), "Move");
  const float halfLean = Quat::Angle(Quat::identity, a.GetTransform().LocalRotation());
  a.SetFloat("moveSpeed", 1);
  Step(1);
  const float fullLean = Quat::Angle(Quat::identity, a.GetTransform().LocalRotation());
  // The angle from identity measures the lean whatever its axis, and the margin of 2 keeps
  // rounding from passing as a deeper lean.
  EXPECT_GT(fullLean, halfLean + 2);
  a.SetFloat("moveSpeed", 0);
  Step(30);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, OneShotTriggersPlayOnceThenReturnToIdle) {
  Animator& a = Make(AnimatorController::Character());
  Step(1);
  a.SetTrigger("shoot");
  Step(1);
  EXPECT_EQ(a.CurrentStateName(), "Shoot");
  EXPECT_FALSE(a.GetTrigger("shoot"));  // used up by the transition
  Step(12);                             // 0.2 s: the throw is at its peak
  EXPECT_GT(a.GetTransform().LocalScale().y, 1.05f);
  // With the 12 frames above this makes 32, about 0.53 s, by which time the shot must have ended
  // without a further parameter change.
  Step(20);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  // A jump retriggered while jumping starts over.
  a.SetTrigger("jump");
  // Ten frames put the first jump well past 0.1 s, so the time below 0.02 s checked afterwards can
  // come from a restart but not from the same jump running on.
  Step(10);
  a.SetTrigger("jump");
  Step(1);
  EXPECT_EQ(a.CurrentStateName(), "Jump");
  EXPECT_LT(a.CurrentStateTime(), 0.02f);
}

TEST_F(AnimatorTest, ShowHidePoseFollowsItsBoolAndCrossFades) {
  // The hidden pose sits 100 lower at scale 0, the shown pose is the default one, and the fade
  // lasts 0.5 s.
  Animator& a = Make(AnimatorController::ShowHide("show", {{0, -100, 0}, {}, {0, 0, 0}}, {}, 0.5f));
  Transform& t = a.GetTransform();
  t.SetLocalScale(Vector3(2));  // the rest pose the clips are relative to
  Step(1);
  EXPECT_EQ(a.CurrentStateName(), "Hidden");
  EXPECT_EQ(t.LocalScale(), Vector3(0));
  a.SetBool("show", true);
  // Halfway through the 0.5 s fade the scale is between 0 and 2, so 1, and y is between -100 and
  // 0, so -50. The state name is already that of the target while the blend still runs.
  Step(1, 0.25f);  // half of the fade
  EXPECT_EQ(a.CurrentStateName(), "Shown");
  EXPECT_TRUE(a.IsInTransition());
  EXPECT_NEAR(t.LocalScale().x, 1, 1e-4f);
  EXPECT_NEAR(t.LocalPosition().y, -50, 1e-3f);
  // Another 0.5 s carries the fade past its end. The comparisons are exact because a finished
  // blend must land on the rest pose without a remainder.
  Step(2, 0.25f);
  EXPECT_FALSE(a.IsInTransition());
  EXPECT_EQ(t.LocalScale(), Vector3(2));
  EXPECT_EQ(t.LocalPosition(), Vec3::zero);
}

TEST_F(AnimatorTest, UnscaledAnimatorRunsAtTimeScaleZero) {
  Animator& scaled = Make(AnimatorController::ShowHide("show", {}, {{0, 1, 0}, {}, {1, 1, 1}}, 0.5f));
  Animator& real = Make(AnimatorController::ShowHide("show", {}, {{0, 1, 0}, {}, {1, 1, 1}}, 0.5f));
  real.unscaledTime = true;
  Time::SetTimeScale(0);
  scaled.SetBool("show", true);
  real.SetBool("show", true);
  // Forty frames are about 0.67 s of unscaled time, longer than the 0.5 s fade, but no scaled time
  // at all. So one animator arrives at y = 1 while the other stays at 0.
  Step(40);
  EXPECT_FLOAT_EQ(real.GetTransform().LocalPosition().y, 1);
  EXPECT_FLOAT_EQ(scaled.GetTransform().LocalPosition().y, 0);
  Time::SetTimeScale(1);
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesTheTransformAlone) {
  Animator& a = Make(AnimatorController::Character());
  // Disabled before its first frame, the animator must neither overwrite the scale of 3 nor act on
  // the trigger.
  a.SetEnabled(false);
  a.GetTransform().SetLocalScale(Vector3(3));
  a.SetTrigger("shoot");
  Step(10);
  EXPECT_EQ(a.GetTransform().LocalScale(), Vector3(3));
  EXPECT_EQ(a.CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndRefusesUnknownOnes) {
  Animator& a = Make(AnimatorController::Character());
  // Play changes the state at once; no frame is stepped before the name is read.
  EXPECT_TRUE(a.Play("Move"));
  EXPECT_EQ(a.CurrentStateName(), "Move");
  EXPECT_FALSE(a.Play("Dance"));
  EXPECT_TRUE(log.Contains(LogType::Warning, "state \"Dance\" does not exist"));
}

TEST_F(AnimatorTest, PosesAnotherTransformWhenTargeted) {
  // A fade of 0 lets a single step write the whole hidden pose, to the target and not to the
  // animator's own object.
  Animator& a = Make(AnimatorController::ShowHide("show", {{0, 0, 0}, {}, {0, 0, 0}}, {}, 0));
  auto& model = GameObject::Create("Body");
  a.SetTarget(&model.GetTransform());
  Step(1);
  EXPECT_EQ(model.GetTransform().LocalScale(), Vector3(0));
  EXPECT_EQ(a.GetTransform().LocalScale(), Vector3(1));
  DestroyImmediate(model);
  Step(1);  // a destroyed target is skipped, not dereferenced
}

}  // namespace hr::test
