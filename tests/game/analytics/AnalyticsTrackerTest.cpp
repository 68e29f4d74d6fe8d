/*
 * Checks the exact text of the analytics events sent as a level starts, ends or is shot at. The
 * fixture records the service calls, sets up the SDK, creates the tracker and steps once so that
 * it is bound to the game events. The tests then either dispatch a game event or call one of the
 * tracker's send methods, and compare the recorded lines. Level numbers come from the user save
 * and the score fields from a level object, so changing either one changes the expected text.
 */
#include "game/analytics/AnalyticsTracker.h"

#include "engine/core/GameObject.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/core/LevelLink.h"
#include "game/screens/GameSave.h"
#include "game/screens/UserSave.h"
#include "services/sdk/CorvaneSDK.h"
#include "tests/common/TestEngine.h"
#include "tests/services/common/RecordingServices.h"

namespace {

// A level whose answers are plain fields, so a test can set the score, the ratio or the spot
// distance directly. It is a Behaviour as well as a LevelLink because it is added to a game object
// and hands itself out as the routine host.
class StandInLevel : public hr::Behaviour, public LevelLink {
 public:
  int32_t points = 0;
  float ratio = 0;
  int32_t attempts = 0;
  std::vector<int32_t> scored;
  float spotDistance = 0;
  LevelState State() const override { return LevelState::Started; }
  int32_t ScorePoints() const override { return points; }
  float ScoreRatio() const override { return ratio; }
  std::vector<float> BonusBallTresholds() const override { return {}; }
  std::vector<int32_t> ScoredMoneyShotSpots() const override { return scored; }
  int32_t MoneyShotAttemptsCount() const override { return attempts; }
  float MoneyShotSpotDistance(const Shot&) const override { return spotDistance; }
  hr::Behaviour& RoutineHost() override { return *this; }
};

class AnalyticsTrackerTest : public hr::test::EngineTest {
 protected:
  AnalyticsTrackerTest() {
    // The recording is in place before the SDK is set up and the tracker exists, so the calls they
    // make go to the recorder as well.
    hr::test::RecordServices(calls);
    Corvane::VelmoSDK::SDKSetup::Setup();
    tracker = &hr::GameObject::Create("AnalyticsTracker").AddComponent<AnalyticsTracker>();
    Step();  // Start binds the events
    // Drops whatever the setup sent, so each test starts from an empty list and can compare all
    // lines.
    calls.Clear();
  }
  // Sets just the outcome; the other members of the shot keep their defaults.
  static ShotPtr ShotWith(ShootResult::Result r) {
    auto shot = std::make_shared<Shot>();
    shot->result.result = r;
    return shot;
  }
  std::vector<std::string> Custom() const { return calls.Starting("design custom_"); }
  hr::test::ServiceCalls calls;
  AnalyticsTracker* tracker = nullptr;
};

// The two channels count differently. With nothing played yet, the progression event uses the
// zero-based Level_0000, while the custom event sends the level number plus one, 0001.
TEST_F(AnalyticsTrackerTest, FirstLevelOfAFreshInstall) {
  EventDispatcher::Dispatch(EGlobal::StartPlaying);
  EXPECT_EQ(calls.lines, (std::vector<std::string>{"progression Start Level_0000",
                                                   "design custom_progression_level:start:0001:0001"}));
  EXPECT_TRUE(log.Contains("custom_progression_level:start:0001:0001"));
}

TEST_F(AnalyticsTrackerTest, TheRecordNumbersAreReadWhenSent) {
  UserSave* save = GameSave::GetUserSave();
  ASSERT_NE(save, nullptr);
  // Changed after the tracker has started, so the new numbers appear only if the save is read at
  // the time of the event: 11 gives Level_0011 and 0012.
  save->LastLevel = 11;
  EventDispatcher::Dispatch(EGlobal::StartPlaying);
  EXPECT_EQ(Custom(), (std::vector<std::string>{"design custom_progression_level:start:0012:0012"}));
  EXPECT_EQ(calls.lines.front(), "progression Start Level_0011");
}

TEST_F(AnalyticsTrackerTest, SuccessCarriesTheDurationInHundredths) {
  EventDispatcher::Dispatch(EGlobal::StartPlaying);
  // 125 steps of 0.1 s are 12.5 s, sent as 1250 hundredths.
  Step(125, 0.1f);
  EventDispatcher::Dispatch(EGlobal::LevelSuccess);
  const auto custom = Custom();
  // Stops the test here if an event is missing, as the next line indexes the second one; the first
  // is the start event.
  ASSERT_EQ(custom.size(), 2u);
  EXPECT_EQ(custom[1], "design custom_progression_level:success:0001:0001:1250");
  EXPECT_EQ(calls.Starting("progression Complete"),
            (std::vector<std::string>{"progression Complete Level_0000 score 0"}));
  // The end of the level stops the clock; a success reached later still reports the end.
  EventDispatcher::Dispatch(EGlobal::StartPlaying);
  Step(10, 0.1f);
  EventDispatcher::Dispatch(EGlobal::EndLevel);
  Step(50, 0.1f);
  // Ten steps of 0.1 s count and the fifty after the end do not. The second start has also reset
  // the clock, or the earlier 12.5 s would be included. The tolerance covers the rounding of
  // summed 0.1 steps.
  EXPECT_NEAR(tracker->GetLevelDuration(), 1.0f, 1e-4f);
}

// Without a start there is no level to report on, so both the custom and the progression channel
// must stay silent.
TEST_F(AnalyticsTrackerTest, SuccessOrFailBeforeAnyStartSendsNothing) {
  EventDispatcher::Dispatch(EGlobal::LevelSuccess);
  EventDispatcher::Dispatch(EGlobal::LevelFail);
  EXPECT_TRUE(calls.lines.empty());
}

// The last part joins points, ratio in percent, attempts and the number of scored spots with dots.
// A ratio of 0.875 is 87.5 percent and is rounded to 88, not cut to 87; the spots {500, 700} are
// sent as their count, 2.
TEST_F(AnalyticsTrackerTest, GameScoreFields) {
  struct Case {
    int32_t points;
    float ratio;
    int32_t attempts;
    std::vector<int32_t> scored;
    std::string text;
  };
  const std::vector<Case> cases = {
      {42, 0.875f, 3, {500, 700}, "design custom_gameScore:0001:0001:42.88.3.2"},
      {60, 1.0f, 4, {}, "design custom_gameScore:0001:0001:60.100.4.0"},
      {0, 0.0f, 0, {}, "design custom_gameScore:0001:0001:0.0.0.0"},
  };
  auto& level = hr::GameObject::Create("Level").AddComponent<StandInLevel>();
  for (const Case& c : cases) {
    level.points = c.points;
    level.ratio = c.ratio;
    level.attempts = c.attempts;
    level.scored = c.scored;
    // The tracker and the level are shared by the cases, so the earlier lines have to go before
    // the next comparison.
    calls.Clear();
    tracker->SendGameScore(level);
    EXPECT_EQ(Custom(), (std::vector<std::string>{c.text}));
  }
}

TEST_F(AnalyticsTrackerTest, ShotEvents) {
  auto& level = hr::GameObject::Create("Level").AddComponent<StandInLevel>();
  // The shot events are given just a shot, so the tracker reaches the level through this
  // registration.
  LevelLink::Register(level);
  Step(150, 0.1f);  // 15 s of game time
  tracker->SendShootEvent(ShotWith(ShootResult::Result::Block));
  // The distance is sent as a whole number: 7.4 becomes 7.
  level.spotDistance = 7.4f;
  tracker->SendEndgameShootEvent(ShotWith(ShootResult::Result::Score));
  level.spotDistance = 0;
  tracker->SendEndgameShootEvent(ShotWith(ShootResult::Result::Miss));
  const auto custom = Custom();
  ASSERT_EQ(custom.size(), 3u);
  // A search from the end limited to position 0 tests for a prefix. The time after the last colon
  // is checked separately below.
  EXPECT_EQ(custom[0].rfind("design custom_shoot:0001:0001:block:", 0), 0u) << custom[0];
  // The game clock in hundredths: 15 s and the fixture's first frame.
  EXPECT_EQ(custom[0].substr(custom[0].rfind(':') + 1), "1502");
  EXPECT_EQ(custom[1], "design custom_endgameShoot:0001:0001:score.7");
  EXPECT_EQ(custom[2], "design custom_endgameShoot:0001:0001:miss.0");
}

TEST_F(AnalyticsTrackerTest, DestroyedTrackerUnbinds) {
  hr::Destroy(tracker->GetGameObject());
  // Destroy takes effect during a step. By the next dispatch the tracker must have removed its
  // handlers, or the event would reach a dead object.
  Step();
  EventDispatcher::Dispatch(EGlobal::StartPlaying);
  EXPECT_TRUE(calls.lines.empty());
}

}  // namespace
