/*
 * Checks how the manager moves between managed cameras: priorities and activation, callbacks,
 * killing, durations derived from speed, lookups, and the blend settings handed to the brain.
 * Tests of a blend first make a plain transition to one camera, because with no camera to leave
 * that first one completes at once; the transition under test follows. Step then advances the
 * frames, and the outcome is read from the manager, the brain and the priorities of the virtual
 * cameras.
 */
#include "toolkit/camera/CameraManager.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/toolkit/camera/CameraTestSupport.h"

namespace CorvaneTools::CameraManager::test {
namespace {

TEST_F(CameraTest, FirstTransitionCallsBackAtOnceAndSetsPriorities) {
  auto& a = MakeCamera("A");
  auto& b = MakeCamera("B");
  // A managed camera that is not current rests at priority -1. Becoming current raises it to 1 and
  // leaves the others as they are.
  EXPECT_EQ(Vcam::Priority(*a.VirtualCameraBase()), -1);
  int calls = 0;
  a.Transition(1.0f, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(manager->CurrentManagedCamera(), &a);
  EXPECT_EQ(Vcam::Priority(*a.VirtualCameraBase()), 1);
  EXPECT_EQ(Vcam::Priority(*b.VirtualCameraBase()), -1);
  // There is nothing to blend from, so the transition counts as complete although 1 s was asked
  // for.
  EXPECT_EQ(manager->CurrentTransition()->Progression(), 1.0f);
}

TEST_F(CameraTest, BlendCallsBackAfterItsDurationInUnscaledTime) {
  auto& a = MakeCamera("A");
  auto& b = MakeCamera("B");
  a.Transition();
  // Scaled time stands still from here on, so the callback can only arrive if the blend runs on
  // unscaled time.
  hr::Time::SetTimeScale(0);
  int calls = 0;
  b.Transition(0.5f, [&] { ++calls; });
  // The two waits bracket the end of the blend: 29 frames leave the 0.5 s unfinished, two more
  // complete it.
  Step(29);
  EXPECT_EQ(calls, 0);
  EXPECT_GT(manager->CurrentTransition()->Progression(), 0.9f);
  Step(2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(manager->CurrentTransition()->Progression(), 1.0f);
  EXPECT_FALSE(a.GetGameObject().ActiveSelf()) << "the outgoing camera is switched off";
  EXPECT_EQ(Vcam::Priority(*a.VirtualCameraBase()), -1);
  EXPECT_EQ(Vcam::Priority(*b.VirtualCameraBase()), 1);
  hr::Time::SetTimeScale(1);
}

TEST_F(CameraTest, SecondTransitionDuringABlendKillsTheFirstSilently) {
  auto& a = MakeCamera("A");
  auto& b = MakeCamera("B");
  auto& c = MakeCamera("C");
  a.Transition();
  int first = 0, second = 0;
  b.Transition(1.0f, [&] { ++first; });
  // Held separately because the manager's current transition is replaced by the next call, after
  // which the killed one could no longer be inspected through it.
  auto killed = manager->CurrentTransition();
  Step(30);
  c.Transition(1.0f, [&] { ++second; });
  EXPECT_TRUE(killed->IsKilled());
  // Long enough for the first blend as well, had it gone on, so a count of zero means its callback
  // was dropped and not merely late.
  Step(120);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(manager->CurrentManagedCamera(), &c);
  EXPECT_EQ(Vcam::Priority(*b.VirtualCameraBase()), -1);
}

TEST_F(CameraTest, TransitionToTheCurrentCameraDoesNothing) {
  auto& a = MakeCamera("A");
  auto& b = MakeCamera("B");
  a.Transition();
  b.Transition(1.0f);
  auto running = manager->CurrentTransition();
  int calls = 0;
  // The request is dropped whole: neither its shorter duration nor its callback reaches the
  // transition that is already running to the same camera.
  b.Transition(0.1f, [&] { ++calls; });
  Step(90);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(manager->CurrentTransition(), running);
  EXPECT_FALSE(running->IsKilled());
}

TEST_F(CameraTest, KillCallsBackOnlyWhenAskedAndOnlyWhilePlaying) {
  auto& a = MakeCamera("A");
  auto& b = MakeCamera("B");
  a.Transition();
  int calls = 0;
  b.Transition(1.0f, [&] { ++calls; });
  // With true the callback runs inside Kill, before another frame is stepped.
  manager->CurrentTransition()->Kill(true);
  EXPECT_EQ(calls, 1);
  Step(90);
  EXPECT_EQ(calls, 1) << "a killed transition never calls back otherwise";
  // The transition is still the current one but no longer playing, so asking for the callback
  // again has no effect.
  manager->CurrentTransition()->Kill(true);
  EXPECT_EQ(calls, 1) << "killing twice calls back once";
}

struct SpeedCase {
  const char* name;
  float speed;
  float maxDuration;  // < 0: none
  float expected;
};
// GoogleTest finds this overload through the argument's namespace and prints the case name in its
// messages instead of raw bytes.
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class SpeedDuration : public CameraTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedDuration, DistanceOverSpeedCappedByMaximum) {
  const SpeedCase& c = GetParam();
  auto& a = MakeCamera("A");
  // 15 * 15 + 20 * 20 = 625, whose root is 25, so the expected durations come out as round
  // numbers.
  auto& b = MakeCamera("B", {0, 15, 20});  // 25 units from the manager at the origin
  a.Transition();
  // A negative maximum selects the call that leaves the argument out, so that form is covered too.
  if (c.maxDuration < 0) {
    b.TransitionBySpeed(c.speed);
  } else {
    b.TransitionBySpeed(c.speed, c.maxDuration);
  }
  ASSERT_TRUE(manager->CurrentTransition());
  EXPECT_FLOAT_EQ(manager->CurrentTransition()->Duration(), c.expected);
  EXPECT_EQ(manager->CurrentTransition()->Style(), BlendStyle::EaseInOut);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpeedDuration,
                         ::testing::Values(SpeedCase{"no maximum", 10, -1, 2.5f}, SpeedCase{"maximum 1", 10, 1, 1},
                                           SpeedCase{"maximum above", 10, 5, 2.5f},
                                           SpeedCase{"zero speed falls back to the maximum", 0, 3, 3},
                                           SpeedCase{"negative speed without maximum is a cut", -2, -1, 0}));

TEST_F(CameraTest, SpeedThatIsNotPositiveIsLogged) {
  auto& a = MakeCamera("A");
  // Infinity means no maximum. There is no finite value to fall back to, so the result is 0, a
  // cut.
  EXPECT_EQ(manager->DurationFromSpeed(&a, 0, hr::Mathf::Infinity), 0.0f);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "speed 0 is not positive"));
}

TEST_F(CameraTest, LookupsByNameFromTheLastAndByIndexWithErrors) {
  // Names need not be unique. The name lookup finds the later of the two, while index 0 is the
  // earlier one.
  auto& first = MakeCamera("Same");
  auto& second = MakeCamera("Same");
  EXPECT_EQ(manager->GetManagedCamera("Same"), &second);
  EXPECT_EQ(manager->GetManagedCamera(0), &first);
  EXPECT_EQ(manager->GetManagedCamera("Missing"), nullptr);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "Unable to find camera Missing!"));
  // With two cameras the valid indices are 0 and 1, so these are the nearest values outside the
  // range on either side.
  for (int bad : {-1, 2}) {
    EXPECT_EQ(manager->GetManagedCamera(bad), nullptr);
    EXPECT_TRUE(log.Contains(hr::LogType::Error, "Unable to find camera at index " + std::to_string(bad) + "!"));
  }
  // The list shrinks within this call; no frame has to pass before the destroyed camera is gone
  // from it.
  hr::DestroyImmediate(second.GetGameObject());
  EXPECT_EQ(manager->ManagedCamera().size(), 1u);
}

TEST_F(CameraTest, TransitionToNoCameraDeactivatesTheCurrentAndCallsBack) {
  auto& a = MakeCamera("A");
  a.Transition();
  int calls = 0;
  // Without a target there is nothing to blend to, so the duration of 1 s is not waited for and
  // the callback runs inside the call.
  manager->Transition(nullptr, 1.0f, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(manager->CurrentManagedCamera(), nullptr);
  EXPECT_FALSE(a.IsActivated());
  EXPECT_EQ(Vcam::Priority(*a.VirtualCameraBase()), -1);
}

TEST_F(CameraTest, SetCurrentAtAwakeAndStayActivate) {
  auto& go = hr::GameObject::Create("Start");
  // The object stays inactive until the fields are set, because setCurrentAtAwake is read when the
  // object is switched on.
  go.SetActive(false);
  go.AddComponent<VirtualCamera>();
  auto& mc = go.AddComponent<ManagedVirtualCamera>();
  mc.setCurrentAtAwake = true;
  mc.stayActivate = true;
  go.SetActive(true);
  EXPECT_EQ(manager->CurrentManagedCamera(), &mc);
  EXPECT_NE(mc.VirtualCamera(), nullptr);
  auto& b = MakeCamera("B");
  b.Transition(0.0f);
  Step();
  // The object's active flag and the managed camera's activation are separate states: here the
  // first stays true while the second turns false.
  EXPECT_TRUE(go.ActiveSelf()) << "stayActivate keeps the object on";
  EXPECT_FALSE(mc.IsActivated());
}

TEST_F(CameraTest, CallbackThatThrowsIsLoggedAndTheManagerGoesOn) {
  auto& a = MakeCamera("A");
  // A first transition calls back at once, so the exception is raised inside this call and would
  // end the test if the manager let it through.
  a.Transition([] { throw hr::InvalidOperationException("boom"); });
  EXPECT_TRUE(log.Contains("boom"));
  auto& b = MakeCamera("B");
  int calls = 0;
  b.Transition(0.1f, [&] { ++calls; });
  Step(10);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace CorvaneTools::CameraManager::test

namespace CorvaneTools::CameraManager::test {
namespace {

TEST_F(CameraTest, PlayHandsItsBlendToTheBrainWhichShowsTheNewCamera) {
  auto& a = MakeCamera("A", {0, 0, -10});
  auto& b = MakeCamera("B", {5, 2, -8});
  a.Transition();
  Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), a.VirtualCameraBase());
  // Style and time are already in the brain's default blend when the call returns, before any
  // frame is stepped, so they are there when the brain starts blending.
  b.Transition(0.75f, BlendStyle::EaseIn);
  EXPECT_EQ(brain->defaultBlend.style, BlendStyle::EaseIn);
  EXPECT_FLOAT_EQ(brain->defaultBlend.time, 0.75f);
  Step(60);
  EXPECT_EQ(brain->ActiveVirtualCamera(), b.VirtualCameraBase());
  EXPECT_FALSE(brain->IsBlending());
  const hr::Vector3 p = rig->GetTransform().Position();
  EXPECT_NEAR(glm::length(p - hr::Vector3(5, 2, -8)), 0, 1e-3f);

  // A straight line from (0, 0) to (1, 1) returns its input, so the custom blend must give about
  // 0.25 at 0.25.
  const hr::AnimationCurve curve = hr::AnimationCurve::Linear(0, 0, 1, 1);
  a.Transition(0.5f, curve);
  EXPECT_EQ(brain->defaultBlend.style, BlendStyle::Custom);
  EXPECT_NEAR(brain->defaultBlend.Evaluate(0.25f), 0.25f, 1e-4f);
}

struct UpdateCase {
  const char* name;
  float extra;  // new duration = time left + extra
  Transition::UpdateDurationTypes type;
  bool applies;
};
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class UpdateDuration : public CameraTest, public ::testing::WithParamInterface<UpdateCase> {};

// A 1.5 s blend stepped in quarter seconds until 0.5 s are spent: exactly 1 s left.
TEST_P(UpdateDuration, ShorterAndLongerApplyOnlyOnTheirSideKeepingTheRatio) {
  const UpdateCase& c = GetParam();
  auto& a = MakeCamera("A", {0, 0, -10});
  auto& b = MakeCamera("B", {10, 0, -10});
  a.Transition();
  Step(1, 0.25f);
  int calls = 0;
  b.Transition(1.5f, [&] { ++calls; });
  // The loop watches the blend's own clock instead of counting frames, since the brain need not
  // have a blend right after the transition call. The limit of 10 keeps a blend that never starts
  // from hanging the test.
  for (int i = 0; i < 10 && (!brain->ActiveBlend() || brain->ActiveBlend()->TimeInBlend() < 0.5f); ++i) Step(1, 0.25f);
  hr::CameraBlend* blend = brain->ActiveBlend();
  ASSERT_NE(blend, nullptr);
  ASSERT_FLOAT_EQ(blend->TimeInBlend(), 0.5f);
  const float d = 1.0f + c.extra;
  manager->UpdateCurrentTransitionDuration(d, c.type);
  if (c.applies) {
    EXPECT_FLOAT_EQ(blend->Duration(), d);
    // The time spent is scaled along with the duration, so the blend keeps its place: 0.5 s of 1.5
    // s is one third, and after stretching to 2 s it stands at about 0.667 s.
    EXPECT_FLOAT_EQ(blend->TimeInBlend(), 0.5f / 1.5f * d);
  } else {
    EXPECT_FLOAT_EQ(blend->Duration(), 1.5f);
    EXPECT_FLOAT_EQ(blend->TimeInBlend(), 0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateDuration,
    ::testing::Values(UpdateCase{"Shorter with 2 s: nothing", 1, Transition::UpdateDurationTypes::Shorter, false},
                      UpdateCase{"Longer with 2 s: stretched", 1, Transition::UpdateDurationTypes::Longer, true},
                      UpdateCase{"Shorter with 0.5 s: shortened", -0.5f, Transition::UpdateDurationTypes::Shorter,
                                 true},
                      UpdateCase{"Longer with 0.5 s: nothing", -0.5f, Transition::UpdateDurationTypes::Longer, false},
                      UpdateCase{"Shorter exactly the time left", 0, Transition::UpdateDurationTypes::Shorter, true},
                      UpdateCase{"Both with 3 s", 2, Transition::UpdateDurationTypes::Both, true},
                      UpdateCase{"Both with 0.25 s", -0.75f, Transition::UpdateDurationTypes::Both, true}));

TEST_F(CameraTest, UpdateDurationWithoutARunningBlendDoesNothing) {
  auto& a = MakeCamera("A");
  manager->UpdateCurrentTransitionDuration(3, Transition::UpdateDurationTypes::Both);  // no transition yet
  a.Transition();
  Step(5);
  // Now there is a current transition, but as a first one it was a cut, so the brain has no blend
  // whose duration could change.
  manager->UpdateCurrentTransitionDuration(3, Transition::UpdateDurationTypes::Both);
  EXPECT_EQ(brain->ActiveBlend(), nullptr);
  EXPECT_EQ(log.Count(hr::LogType::Error), 0);
}

}  // namespace
}  // namespace CorvaneTools::CameraManager::test
