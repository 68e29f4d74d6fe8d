/*
 * Drives the time machine through whole engine frames and checks its clock, its callbacks and its
 * scale changes. The fixture installs an instance before a test body runs; the tests then
 * subscribe or set a scale, step some frames and compare. Frames count as a sixtieth of a second,
 * so expected times are frame counts times kFrame. Scale, callbacks and instance are static, which
 * is why some tests reset them before installing again.
 */
#include "toolkit/timing/TimeMachine.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "tests/common/TestEngine.h"

namespace time_machine_test {

using TM = TimeMachine::TimeMachine;
constexpr float kFrame = 1.0f / 60.0f;

class TimeMachineTest : public hr::test::EngineTest {
 protected:
  TimeMachineTest() { TM::Install(); }
};

TEST_F(TimeMachineTest, InstallsAPersistentObjectAndComplainsAboutASecond) {
  ASSERT_NE(TM::Instance(), nullptr);
  EXPECT_EQ(TM::Instance()->GetGameObject().Name(), "[TimeMachine]");
  EXPECT_EQ(TM::Instance()->GetGameObject().GetScene(), &engine->Scenes().DontDestroyOnLoadScene());
  EXPECT_EQ(log.Count(hr::LogType::Error), 0);
  TM* first = TM::Instance();
  // The second installation logs the error but still takes over as the instance, while the first
  // object stays alive.
  TM::Install();
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "Shoudnt exists at this stage"));
  EXPECT_NE(TM::Instance(), first);
  // Only the installed component drives the clock.
  const double before = TM::Time();
  Step(6);
  // Two components ticking the same clock would give 12 frames' worth here instead of 6.
  EXPECT_NEAR(TM::Time() - before, 6 * kFrame, 1e-5);
}

TEST_F(TimeMachineTest, OnePlacedInASceneIsNoticedAtInstallation) {
  for (bool activeObject : {true, false}) {
    SCOPED_TRACE(activeObject ? "active" : "inactive");
    while (TM* existing = hr::FindObjectOfType<TM>(true)) hr::DestroyImmediate(existing->GetGameObject());
    // Clears the static state left by the fixture or by the previous pass, so the placed component
    // is the one that Install finds.
    TM::ResetStatics();
    log.Clear();
    hr::GameObject& placed = hr::GameObject::Create("Placed");
    placed.AddComponent<TM>();
    placed.SetActive(activeObject);
    TM::Install();
    EXPECT_TRUE(log.Contains(hr::LogType::Error, "Shoudnt exists at this stage"));
    ASSERT_NE(TM::Instance(), nullptr);
    EXPECT_EQ(TM::Instance()->GetGameObject().Name(), "[TimeMachine]");
    const double before = TM::Time();
    Step(3);
    EXPECT_NEAR(TM::Time() - before, 3 * kFrame, 1e-5);  // the placed one stays inert
  }
}

TEST_F(TimeMachineTest, NegativeScaleIsStoredAsZero) {
  TM::SetTimeScale(-2);
  EXPECT_EQ(TM::TimeScale(), 0);
}

TEST_F(TimeMachineTest, DeltasCarryTheOwnScale) {
  TM::SetTimeScale(0.5f);
  hr::Time::SetTimeScale(2);
  float update = 0, late = 0, fixed = 0;
  TM::OnUpdate.Add([&](float d) { update = d; });
  TM::OnLateUpdate.Add([&](float d) { late = d; });
  TM::OnFixedUpdate.Add([&](float d) { fixed = d; });
  Step(3);
  // Both scales multiply: 1/60 × 2 × 0.5 is 1/60 again. The fixed step below takes just the own
  // scale of 0.5.
  EXPECT_FLOAT_EQ(update, kFrame * 2 * 0.5f);
  EXPECT_FLOAT_EQ(late, update);
  EXPECT_FLOAT_EQ(fixed, hr::Time::FixedDeltaTime() * 0.5f);
  EXPECT_FLOAT_EQ(TM::UnscaledDeltaTime(), kFrame);
}

TEST_F(TimeMachineTest, PauseStopsEveryCallbackButNotTheClock) {
  int calls[4] = {};
  TM::OnUpdate.Add([&](float) { ++calls[0]; });
  TM::OnUpdate30fps.Add([&](float) { ++calls[1]; });
  TM::OnLateUpdate.Add([&](float) { ++calls[2]; });
  TM::OnFixedUpdate.Add([&](float) { ++calls[3]; });
  TM::Pause();
  const double before = TM::Time();
  Step(30);
  for (int c : calls) EXPECT_EQ(c, 0);
  EXPECT_NEAR(TM::Time() - before, 30 * kFrame, 1e-4);
  TM::Resume();
  Step(30);
  for (int c : calls) EXPECT_GT(c, 0);
}

TEST_F(TimeMachineTest, TheThirtyPerSecondLoopReportsTheTimeBetweenTicks) {
  // The fixture has already installed one. Starting over lets the callback be added before
  // installation, so the very first tick is caught.
  hr::DestroyImmediate(TM::Instance()->GetGameObject());
  TM::ResetStatics();
  std::vector<float> ticks;
  TM::OnUpdate30fps.Add([&](float d) { ticks.push_back(d); });
  TM::Install();
  Step(12);
  ASSERT_GE(ticks.size(), 3u);
  // The first tick has no earlier one to measure from and reports the nominal 1/30; later ones
  // report the two frames that passed.
  EXPECT_FLOAT_EQ(ticks[0], 1.0f / 30.0f);
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i], 2 * kFrame, 1e-4) << i;
}

TEST_F(TimeMachineTest, AnAnimationReplacesAPendingReset) {
  TM::ScaleTimeForXThenUnscale(0.2f, 1);
  EXPECT_FLOAT_EQ(TM::TimeScale(), 0.2f);
  Step(30);  // 0.5 s
  TM::AnimTimeScale(1, 1, -1);
  // 30 + 36 frames are 66, past the 60 at which the one-second reset was due.
  Step(36);  // 1.1 s in all: the reset would have happened by now
  EXPECT_GT(TM::TimeScale(), 0.2f);
  EXPECT_LT(TM::TimeScale(), 1.0f);
  // About 35 of 60 frames into the way from 0.2 to 1 gives 0.667. A frame moves the scale by about
  // 0.013, so the tolerance allows roughly two frames either way.
  EXPECT_NEAR(TM::TimeScale(), 0.2f + 0.8f * (35.0f / 60.0f), 0.03f);
  Step(40);
  EXPECT_FLOAT_EQ(TM::TimeScale(), 1);
}

TEST_F(TimeMachineTest, ScaleForAWhileThenBackToOne) {
  TM::ScaleTimeForXThenUnscale(3, 0.5f);
  Step(20);
  EXPECT_FLOAT_EQ(TM::TimeScale(), 3);
  // 20 frames are 0.33 s, still inside the half second; 35 are 0.58 s, beyond it.
  Step(15);
  EXPECT_FLOAT_EQ(TM::TimeScale(), 1);
}

TEST_F(TimeMachineTest, AZeroLengthAnimationSetsTheScaleAtOnce) {
  // No Step follows: the new scale must be readable right after the call.
  TM::AnimTimeScale(0, 3, 1);
  EXPECT_FLOAT_EQ(TM::TimeScale(), 3);
}

}  // namespace time_machine_test
