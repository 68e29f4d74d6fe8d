// The bot's platform timing: rhythms from quick-fire to patient, and a player who heeds the
// defenders holds the tap while one rises and shoots quickly from the moment it comes down.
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

// Defenders in the air over frames [from, to) of 0.1 s, each rising over its first half; the rhythm
// (1 s) due from frame `dueFrom`. The frames on which the player taps, over 3 s.
struct Jump {
  int from, to;
};
std::vector<int> Taps(bool heeding, const std::vector<Jump>& jumps, int dueFrom) {
  PlatformTiming timing;
  std::vector<int> taps;
  for (int f = 0; f < 30; ++f) {
    PlatformTiming::Frame frame;
    frame.clock = f * 0.1;
    for (const Jump& j : jumps) frame.rising = frame.rising || (f >= j.from && f < (j.from + j.to) / 2);
    frame.rhythmDue = f >= dueFrom && (taps.empty() || f >= taps.back() + 10);
    frame.heeding = heeding;
    frame.reaction = 0.25f;
    frame.followUp = 0.35f;
    if (timing.TapNow(frame)) taps.push_back(f);
  }
  return taps;
}

TEST(PlatformTimingTest, AHeedingPlayerHoldsWhileTheDefenderRisesThenTapsQuicklyUntilItRisesAgain) {
  using V = std::vector<int>;
  struct Case {
    const char* what;
    bool heeding;
    std::vector<Jump> jumps;
    int dueFrom;
    V expected;
  };
  const Case cases[] = {
      {"careless: its rhythm, into the jump", false, {{0, 10}}, 2, V{2, 12, 22}},
      {"heeding: holds while it rises, then a reaction and quick taps", true, {{0, 10}}, 2, V{8, 12, 16, 20, 24, 28}},
      {"heeding, a patient rhythm: the fall calls the taps", true, {{0, 10}}, 25, V{8, 12, 16, 20, 24, 28}},
      {"heeding, no defender jumps: its rhythm", true, {}, 5, V{5, 15, 25}},
      {"heeding, a new jump ends the quick run until it comes down",
       true,
       {{0, 10}, {14, 22}},
       25,
       V{8, 12, 21, 25, 29}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Taps(c.heeding, c.jumps, c.dueFrom), c.expected);
  }
}

TEST(PlatformTimingTest, NotHeedingEndsTheQuickRunAndAResetForgetsWhatWasSeen) {
  PlatformTiming timing;
  auto frame = [](double clock, bool rising, bool heeding) {
    PlatformTiming::Frame f;
    f.clock = clock;
    f.rising = rising;
    f.heeding = heeding;
    f.reaction = 0.2f;
    f.followUp = 0.3f;
    return f;
  };
  EXPECT_FALSE(timing.TapNow(frame(0.0, true, true)));
  EXPECT_FALSE(timing.TapNow(frame(0.1, false, true)));  // coming down: the tap is 0.2 s away
  EXPECT_TRUE(timing.TapNow(frame(0.4, false, true)));
  EXPECT_FALSE(timing.TapNow(frame(0.7, false, false))) << "a careless tap waits for its rhythm";
  EXPECT_FALSE(timing.TapNow(frame(0.8, false, true))) << "and the quick run is over";
  EXPECT_FALSE(timing.TapNow(frame(0.9, true, true)));
  timing.Reset();  // another platform: the jump seen on the last one is forgotten
  EXPECT_FALSE(timing.TapNow(frame(1.0, false, true)));
  EXPECT_FALSE(timing.TapNow(frame(2.0, false, true)));
}

}  // namespace
}  // namespace hr::bot
