#include "toolkit/camera/CameraManager.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/toolkit/camera/CameraTestSupport.h"

namespace CorvaneTools::CameraManager::test {
namespace {

TEST_F(CameraTest, FirstTransitionCallsBackAtOnceAndSetsPriorities) {
  auto& a = MakeCamera("A");
  auto& b = MakeCamera("B");
  EXPECT_EQ(Vcam::Priority(*a.VirtualCameraBase()), -1);
  int calls = 0;
  a.Transition(1.0f, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(manager->CurrentManagedCamera(), &a);
  EXPECT_EQ(Vcam::Priority(*a.VirtualCameraBase()), 1);
  EXPECT_EQ(Vcam::Priority(*b.VirtualCameraBase()), -1);
  EXPECT_EQ(manager->CurrentTransition()->Progression(), 1.0f);
}

TEST_F(CameraTest, BlendCallsBackAfterItsDurationInUnscaledTime) {
  auto& a = MakeCamera("A");
  auto& b = MakeCamera("B");
  a.Transition();
  hr::Time::SetTimeScale(0);
  int calls = 0;
  b.Transition(0.5f, [&] { ++calls; });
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
  auto killed = manager->CurrentTransition();
  Step(30);
  c.Transition(1.0f, [&] { ++second; });
  EXPECT_TRUE(killed->IsKilled());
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
  manager->CurrentTransition()->Kill(true);
  EXPECT_EQ(calls, 1);
  Step(90);
  EXPECT_EQ(calls, 1) << "a killed transition never calls back otherwise";
  manager->CurrentTransition()->Kill(true);
  EXPECT_EQ(calls, 1) << "killing twice calls back once";
}

struct SpeedCase {
  const char* name;
  float speed;
  float maxDuration;  // < 0: none
  float expected;
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.name; }

class SpeedDuration : public CameraTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedDuration, DistanceOverSpeedCappedByMaximum) {
  const SpeedCase& c = GetParam();
  auto& a = MakeCamera("A");
  auto& b = MakeCamera("B", {0, 15, 20});  // 25 units from the manager at the origin
  a.Transition();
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
  EXPECT_EQ(manager->DurationFromSpeed(&a, 0, hr::Mathf::Infinity), 0.0f);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "speed 0 is not positive"));
}

TEST_F(CameraTest, LookupsByNameFromTheLastAndByIndexWithErrors) {
  auto& first = MakeCamera("Same");
  auto& second = MakeCamera("Same");
  EXPECT_EQ(manager->GetManagedCamera("Same"), &second);
  EXPECT_EQ(manager->GetManagedCamera(0), &first);
  EXPECT_EQ(manager->GetManagedCamera("Missing"), nullptr);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "Unable to find camera Missing!"));
  for (int bad : {-1, 2}) {
    EXPECT_EQ(manager->GetManagedCamera(bad), nullptr);
    EXPECT_TRUE(log.Contains(hr::LogType::Error, "Unable to find camera at index " + std::to_string(bad) + "!"));
  }
  hr::DestroyImmediate(second.GetGameObject());
  EXPECT_EQ(manager->ManagedCamera().size(), 1u);
}

TEST_F(CameraTest, TransitionToNoCameraDeactivatesTheCurrentAndCallsBack) {
  auto& a = MakeCamera("A");
  a.Transition();
  int calls = 0;
  manager->Transition(nullptr, 1.0f, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(manager->CurrentManagedCamera(), nullptr);
  EXPECT_FALSE(a.IsActivated());
  EXPECT_EQ(Vcam::Priority(*a.VirtualCameraBase()), -1);
}

TEST_F(CameraTest, SetCurrentAtAwakeAndStayActivate) {
  auto& go = hr::GameObject::Create("Start");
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
  EXPECT_TRUE(go.ActiveSelf()) << "stayActivate keeps the object on";
  EXPECT_FALSE(mc.IsActivated());
}

TEST_F(CameraTest, CallbackThatThrowsIsLoggedAndTheManagerGoesOn) {
  auto& a = MakeCamera("A");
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
