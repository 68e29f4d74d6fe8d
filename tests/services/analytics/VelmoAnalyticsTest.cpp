/*
 * Checks the exact event lines that the level analytics send, and the play time they report. Calls
 * on a level or one of its parts end up in the recording service, whose lines are compared as a
 * whole, so order and number formatting count as much as content. The time test moves the fake
 * wall clock separately from the game's own frame step.
 */
#include "services/analytics/VelmoAnalytics.h"

#include "engine/core/GameObject.h"
#include "engine/platform/DateTime.h"
#include "tests/common/TestEngine.h"
#include "tests/services/common/RecordingServices.h"

namespace {

using CorvaneTools::VelmoManager::Analytics;
using CorvaneTools::VelmoManager::AnalyticsTime;
using Strings = std::vector<std::string>;

class VelmoAnalyticsTest : public hr::test::EngineTest {
 protected:
  VelmoAnalyticsTest() {
    hr::DateTime::SetFakeNow(now);
    hr::test::RecordServices(calls);
  }
  // The clock moves before the step, so the frame sees the new time. Step keeps its default game
  // delta, however large the wall-clock jump is.
  void Frame(double wallSeconds) {
    now += wallSeconds;
    hr::DateTime::SetFakeNow(now);
    Step();
  }
  double now = 1'800'000'000.0;
  hr::test::ServiceCalls calls;
};

TEST_F(VelmoAnalyticsTest, LevelWorldAndPartEvents) {
  auto& level = Analytics::GetLevel(3, "boss");
  // The same level object comes back without the id, so the state set on it is shared by later
  // lookups.
  EXPECT_EQ(&level, &Analytics::GetLevel(3));
  level.ProgressionStart();
  // SetWorld sends nothing itself but comes first in the chain: the events after it carry
  // World_0002. Part events further down leave the world out.
  level.SetWorld(2).Money(50, 150).Score(7).PlayerPerformance("combo", int64_t{4}).PlayerPerformance("speed", 1.5f);
  level.IncrementalUpgrade("Power", 3);
  level.GetStep(1).ProgressionStart().CustomEvent("door", 2);
  level.GetStep(1).Skip();
  EXPECT_EQ(calls.lines, (Strings{
                             "progression Start Level_0003",
                             "progression Start LvlId_boss",
                             "design ClaimableMoney:Level_0003:World_0002 = 50",
                             "design TotalMoney:Level_0003:World_0002 = 150",
                             "design Score:Level_0003:World_0002 = 7",
                             "design PlayerPerformance:Level_0003:World_0002:combo:4",
                             "design PlayerPerformance:Level_0003:World_0002:speed:1.5",
                             "design PowerLvl:Level_0003:World_0002:3",
                             "progression Start Level_0003 Part_0001",
                             "design Level_0003:Part_0001:door = 2",
                             "design Skip:Level_0003:Part_0001",
                         }));
}

// Wall-clock time per frame, at most one second each: a suspended game barely counts.
TEST_F(VelmoAnalyticsTest, SessionPlaytimeCapsEachFrameAtOneSecond) {
  auto& clock = hr::GameObject::Create("AnalyticsTime").AddComponent<AnalyticsTime>();
  Frame(0);  // the clock starts
  auto& level = Analytics::GetLevel(0);
  level.ProgressionStart();
  Frame(0.5);
  Frame(600);  // ten minutes suspended
  Frame(0.25);
  // 0.5 + 1 + 0.25: the 600 s frame counts as one second.
  EXPECT_FLOAT_EQ(clock.SessionPlaytime(), 1.75f);
  // Drops the start event, so that the completion's lines are compared alone. The level started at
  // session time 0, which is why its time is the same 1.75.
  calls.Clear();
  level.ProgressionComplete();
  EXPECT_EQ(calls.lines, (Strings{"progression Complete Level_0000", "design Time:Level_0000 = 1.75"}));
}

}  // namespace
