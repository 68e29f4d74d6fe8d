// The bot's platform timing: rhythms from quick-fire to patient, and a player who heeds the
// defenders holds the tap through a jump and shoots as the defender lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/bot/Bot.h"
#include "game/bot/PlatformTiming.h"

namespace hr::bot {
namespace {

TEST(PlatformTimingTest, RhythmsSpreadFromQuickFireToPatient) {
  RandomGenerator rng(7);
  std::vector<float> rhythms;
  for (int i = 0; i < 400; ++i)
    rhythms.push_back(PlatformTiming::DrawRhythm(rng, Bot::kRhythmFastest, Bot::kRhythmSlowest));
  EXPECT_GE(*std::min_element(rhythms.begin(), rhythms.end()), Bot::kRhythmFastest);
  EXPECT_LE(*std::max_element(rhythms.begin(), rhythms.end()), Bot::kRhythmSlowest);
  const auto share = [&](auto pred) {
    return static_cast<float>(std::count_if(rhythms.begin(), rhythms.end(), pred)) / rhythms.size();
  };
  // A defender's jump is about a second: both those who tap through it and those who wait it out.
  EXPECT_GT(share([](float r) { return r < 0.5f; }), 0.2f);
  EXPECT_GT(share([](float r) { return r > 1.2f; }), 0.2f);
  // The same seed, the same rhythms (a bot session replays).
  RandomGenerator again(7);
  EXPECT_FLOAT_EQ(PlatformTiming::DrawRhythm(again, Bot::kRhythmFastest, Bot::kRhythmSlowest), rhythms[0]);
}

// Frames of 0.1 s: a defender in the air over frames [jumpFrom, jumpTo), the rhythm due from
// `dueFrom`. The frame of the first tap, or -1.
int FirstTap(bool heeding, int jumpFrom, int jumpTo, int dueFrom, float reaction = 0.25f) {
  PlatformTiming timing;
  for (int f = 0; f < 60; ++f) {
    const bool airborne = f >= jumpFrom && f < jumpTo;
    if (timing.TapNow(f * 0.1, airborne, f >= dueFrom, heeding, reaction)) return f;
  }
  return -1;
}

TEST(PlatformTimingTest, AHeedingPlayerWaitsOutTheJumpAndShootsAsTheDefenderLands) {
  struct Case {
    const char* what;
    bool heeding;
    int jumpFrom, jumpTo, dueFrom;
    int expected;
  };
  const Case cases[] = {
      {"careless: taps into the jump on its rhythm", false, 0, 9, 3, 3},
      {"heeding: holds through the jump, taps a reaction after the landing", true, 0, 9, 3, 12},
      {"heeding, a patient rhythm: the landing calls the tap before the rhythm does", true, 0, 9, 40, 12},
      {"heeding, no defender up: on its rhythm", true, 100, 100, 5, 5},
      {"careless, no defender up: on its rhythm", false, 100, 100, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FirstTap(c.heeding, c.jumpFrom, c.jumpTo, c.dueFrom), c.expected);
  }
}

TEST(PlatformTimingTest, ALandingCallsOneTapAndAResetForgetsIt) {
  PlatformTiming timing;
  EXPECT_FALSE(timing.TapNow(0.0, true, false, true, 0.2f));
  EXPECT_FALSE(timing.TapNow(0.1, false, false, true, 0.2f));  // landed: the tap comes 0.2 s later
  EXPECT_TRUE(timing.TapNow(0.3, false, false, true, 0.2f));
  EXPECT_FALSE(timing.TapNow(0.4, false, false, true, 0.2f)) << "that landing was used";
  EXPECT_FALSE(timing.TapNow(0.5, true, false, true, 0.2f));
  timing.Reset();  // another platform: its defender was never seen in the air
  EXPECT_FALSE(timing.TapNow(0.6, false, false, true, 0.2f));
  EXPECT_FALSE(timing.TapNow(2.0, false, false, true, 0.2f));
}

}  // namespace
}  // namespace hr::bot
