// The brain: picking by priority, blending by style and duration on real time, the running blend.
#include "engine/vcam/CameraBrain.h"

#include <ostream>

#include "engine/core/Time.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Camera.h"
#include "tests/common/TestEngine.h"

namespace hr::test {

// Each test gets one object that carries both the Camera and the brain, so the pose the brain
// writes can be read from that object's own transform. The default blend is linear over 1 s, which
// makes the expected positions plain fractions of the distance between two cameras.
class CameraBrainTest : public EngineTest {
 protected:
  CameraBrainTest() {
    auto& go = GameObject::Create("Main Camera");
    camera = &go.AddComponent<Camera>();
    brain = &go.AddComponent<CameraBrain>();
    brain->defaultBlend = {BlendStyle::Linear, 1.0f};
  }
  // A fixed camera (no targets) standing at pos.
  VirtualCamera& Fixed(Vector3 pos, int priority, const char* name = "VCam") {
    auto& go = GameObject::Create(name);
    go.GetTransform().SetPosition(pos);
    auto& v = go.AddComponent<VirtualCamera>();
    v.priority = priority;
    return v;
  }
  Vector3 Shown() const { return brain->GetTransform().Position(); }
  // A quarter second is exact in binary floating point, so four steps add up to exactly 1 s and a
  // blend ends on the expected frame.
  void StepQuarter(int n = 1) { Step(n, 0.25f); }

  Camera* camera = nullptr;
  CameraBrain* brain = nullptr;
};

// With nothing shown before there is no pose to blend from, so the 1 s default blend is skipped.
TEST_F(CameraBrainTest, ShowsTheHighestPriorityCameraAtOnceWhenNothingWasShown) {
  Fixed({1, 0, 0}, 5);
  VirtualCamera& high = Fixed({2, 0, 0}, 10);
  StepQuarter();
  EXPECT_EQ(brain->ActiveVirtualCamera(), &high);
  EXPECT_EQ(Shown(), Vector3(2, 0, 0));
  EXPECT_FALSE(brain->IsBlending());
}

// The two cameras are 8 apart. The blend stands at 0 on the switch frame, at 0.5 s after two more
// steps (8 * 0.5 = 4), and at its full second after another two.
TEST_F(CameraBrainTest, BlendsToAHigherPriorityCameraOverTheDuration) {
  Fixed({0, 0, 0}, 10);
  VirtualCamera& b = Fixed({8, 0, 0}, 5);
  StepQuarter();
  b.priority = 20;
  StepQuarter();  // the switch frame still shows the old pose
  // The incoming camera counts as active from the switch frame on, even though the picture has not
  // moved yet.
  EXPECT_EQ(brain->ActiveVirtualCamera(), &b);
  ASSERT_TRUE(brain->IsBlending());
  EXPECT_FLOAT_EQ(Shown().x, 0);
  EXPECT_FLOAT_EQ(brain->ActiveBlend()->Duration(), 1);
  StepQuarter(2);
  EXPECT_FLOAT_EQ(Shown().x, 4);
  EXPECT_FLOAT_EQ(brain->ActiveBlend()->TimeInBlend(), 0.5f);
  StepQuarter(2);
  EXPECT_FLOAT_EQ(Shown().x, 8);
  EXPECT_FALSE(brain->IsBlending());
  // A finished blend is reported as null, so a caller has to check the pointer before using it.
  EXPECT_EQ(brain->ActiveBlend(), nullptr);
}

struct StyleCase {
  const char* name;
  BlendStyle style;
  float weightAtQuarter;
};
// GoogleTest finds this overload by argument type and prints the case name in failures; without it
// the struct would be shown as raw bytes.
void PrintTo(const StyleCase& c, std::ostream* os) { *os << c.name; }

class BrainBlendStyle : public CameraBrainTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(BrainBlendStyle, WeightFollowsTheStyle) {
  const StyleCase& c = GetParam();
  brain->defaultBlend = {c.style, 1.0f};
  // The Custom style takes its weight from the curve, here t cubed: 0.25 * 0.25 * 0.25 = 0.015625.
  if (c.style == BlendStyle::Custom) brain->defaultBlend.curve = [](float t) { return t * t * t; };
  Fixed({0, 0, 0}, 10);
  // The cameras stand 100 apart, so x reads as the weight in percent.
  VirtualCamera& b = Fixed({100, 0, 0}, 5);
  StepQuarter();
  b.priority = 20;
  StepQuarter(2);  // switch frame, then a quarter of the blend
  EXPECT_NEAR(Shown().x, 100 * c.weightAtQuarter, 1e-3f);
  // Three more quarters complete the second, where every style in the list has to arrive at full
  // weight.
  StepQuarter(3);
  EXPECT_NEAR(Shown().x, 100, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Styles, BrainBlendStyle,
                         ::testing::Values(StyleCase{"cut", BlendStyle::Cut, 1.0f},
                                           StyleCase{"ease_in_out", BlendStyle::EaseInOut, 0.15625f},
                                           StyleCase{"ease_in", BlendStyle::EaseIn, 0.109375f},
                                           StyleCase{"ease_out", BlendStyle::EaseOut, 0.296875f},
                                           StyleCase{"hard_in", BlendStyle::HardIn, 0.0625f},
                                           StyleCase{"hard_out", BlendStyle::HardOut, 0.4375f},
                                           StyleCase{"linear", BlendStyle::Linear, 0.25f},
                                           StyleCase{"custom", BlendStyle::Custom, 0.015625f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Constructing a definition from a duration and a curve selects the Custom style without it being
// named.
TEST_F(CameraBrainTest, CustomBlendTakesAnAnimationCurve) {
  const BlendDefinition def(1.0f, AnimationCurve({{0, 0}, {1, 1, 2, 2}}));
  EXPECT_EQ(def.style, BlendStyle::Custom);
  EXPECT_NEAR(def.Evaluate(0.5f), AnimationCurve({{0, 0}, {1, 1, 2, 2}}).Evaluate(0.5f), 1e-6f);
  EXPECT_FLOAT_EQ(def.Evaluate(1), 1);
}

TEST_F(CameraBrainTest, BlendsRunOnRealTime) {
  Fixed({0, 0, 0}, 10);
  VirtualCamera& b = Fixed({8, 0, 0}, 5);
  StepQuarter();
  // Game time stands still from here. Five steps are the switch frame plus 4 * 0.25 s, so the
  // blend can finish only if it counts unscaled time.
  Time::SetTimeScale(0);
  b.priority = 20;
  StepQuarter(5);
  EXPECT_FLOAT_EQ(Shown().x, 8);
  Time::SetTimeScale(1);
}

TEST_F(CameraBrainTest, RunningBlendDurationCanBeChanged) {
  Fixed({0, 0, 0}, 10);
  VirtualCamera& b = Fixed({8, 0, 0}, 5);
  StepQuarter();
  b.priority = 20;
  StepQuarter(3);  // half way
  CameraBlend* blend = brain->ActiveBlend();
  ASSERT_NE(blend, nullptr);
  // Stretch to 2 s keeping the progress ratio (what a camera manager does).
  blend->SetTimeInBlend(blend->TimeInBlend() / blend->Duration() * 2);
  // The duration must change after the time: the line above divides by the old duration and gets
  // 0.5 / 1 * 2 = 1 s. In the other order it would get 0.5 / 2 * 2 = 0.5 s, and the picture would
  // jump back to a quarter of the way.
  blend->SetDuration(2);
  StepQuarter();
  EXPECT_FLOAT_EQ(Shown().x, 5);  // 1.25 s of 2
  StepQuarter(2);
  EXPECT_TRUE(brain->IsBlending());
  StepQuarter(1);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_FLOAT_EQ(Shown().x, 8);
}

TEST_F(CameraBrainTest, OutgoingCameraSwitchedOffBlendsFromWhereItWas) {
  VirtualCamera& a = Fixed({0, 0, 0}, 10);
  VirtualCamera& b = Fixed({8, 0, 0}, 5);
  StepQuarter();
  // The outgoing camera is gone before the brain sees the switch. Its last pose must still serve
  // as the start; otherwise the view would cut to x 8 instead of passing through 4.
  a.GetGameObject().SetActive(false);  // a camera manager deactivates the outgoing camera
  b.priority = 20;
  StepQuarter(3);
  EXPECT_FLOAT_EQ(Shown().x, 4);
}

TEST_F(CameraBrainTest, ANewCameraMidBlendStartsFromThePoseOnScreen) {
  Fixed({0, 0, 0}, 10);
  VirtualCamera& b = Fixed({8, 0, 0}, 5);
  VirtualCamera& c = Fixed({0, 8, 0}, 5);
  StepQuarter();
  b.priority = 20;
  StepQuarter(3);
  EXPECT_FLOAT_EQ(Shown().x, 4);
  c.priority = 30;
  StepQuarter();  // no jump on the switch frame
  EXPECT_EQ(Shown(), Vector3(4, 0, 0));
  // Half of the new blend lies between (4, 0, 0) and (0, 8, 0), which is (2, 4, 0). The starting
  // pose stays frozen: had the first blend gone on underneath to x 8, x would be 4 here.
  StepQuarter(2);
  EXPECT_NEAR(Shown().x, 2, 1e-4f);
  EXPECT_NEAR(Shown().y, 4, 1e-4f);
}

// The order of creation is the order of enabling here, so the second camera wins the tie.
TEST_F(CameraBrainTest, EqualPrioritiesGoToTheCameraEnabledLast) {
  Fixed({1, 0, 0}, 10);
  VirtualCamera& later = Fixed({2, 0, 0}, 10);
  StepQuarter();
  EXPECT_EQ(brain->ActiveVirtualCamera(), &later);
}

TEST_F(CameraBrainTest, WritesTheLensIntoTheCamera) {
  VirtualCamera& v = Fixed({0, 0, 0}, 10);
  v.lens.fieldOfView = 35;
  v.lens.nearClipPlane = 0.1f;
  StepQuarter();
  EXPECT_FLOAT_EQ(camera->fieldOfView, 35);
  EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.1f);
}

TEST_F(CameraBrainTest, DestroyedCamerasAreDroppedAndThePoseStays) {
  VirtualCamera& a = Fixed({3, 0, 0}, 10);
  StepQuarter();
  // The object is destroyed at once, so the reference a is dangling from here on and the brain has
  // to let go of its own pointer to the camera.
  DestroyImmediate(a.GetGameObject());
  StepQuarter();
  EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
  // With no camera left to show, the brain leaves its transform alone rather than moving it back
  // to the origin.
  EXPECT_EQ(Shown(), Vector3(3, 0, 0));
}

}  // namespace hr::test
