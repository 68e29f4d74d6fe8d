/*
 * Checks the frame time percentiles, draw call figures and summary line on small sets whose
 * answers can be worked out by hand.
 */
#include "app/FrameStats.h"

#include <gtest/gtest.h>

#include <limits>

namespace hr::app {
namespace {

TEST(FrameStats, PercentilesAreNearestRankOverTheFramesRun) {
  FrameStats stats;
  // 100 frames of 1..100 ms, added out of order.
  for (int i = 100; i >= 1; --i) stats.Add(static_cast<float>(i) / 1000.0f, i % 2 ? 10 : 14);
  // With 100 frames of 1 to 100 ms the rank equals the milliseconds: 0.95 picks the 95th smallest,
  // 95 ms. Fraction 0 still gives the first rank, 1 ms.
  struct Case {
    double fraction, ms;
  };
  for (const Case& c : {Case{0.50, 50}, Case{0.95, 95}, Case{0.99, 99}, Case{1.0, 100}, Case{0.0, 1}})
    EXPECT_NEAR(stats.PercentileMs(c.fraction), c.ms, 1e-3) << c.fraction;
  EXPECT_EQ(stats.Frames(), 100);
  // Fifty odd frames with 10 calls and fifty even ones with 14 average 12.
  EXPECT_DOUBLE_EQ(stats.MeanDrawCalls(), 12.0);
  EXPECT_EQ(stats.MaxDrawCalls(), 14);
  EXPECT_EQ(stats.Summary(),
            "frames 100, frame time 50th 50.00 ms, 95th 95.00 ms, 99th 99.00 ms, worst 100.00 ms; draw calls a frame "
            "12.0 (at most 14)");
}

TEST(FrameStats, OneSlowFrameIsTheWorstButNotThe95th) {
  FrameStats stats;
  for (int i = 0; i < 99; ++i) stats.Add(0.004f, 5);
  stats.Add(0.250f, 5);
  EXPECT_NEAR(stats.PercentileMs(0.95), 4.0, 1e-3);
  // Rank 99 of 100 is still a 4 ms frame; only rank 100 is slow.
  EXPECT_NEAR(stats.PercentileMs(0.99), 4.0, 1e-3);
  EXPECT_NEAR(stats.PercentileMs(1.0), 250.0, 1e-3);
}

TEST(FrameStats, NoFramesAndNonsenseTimesGiveZeroes) {
  FrameStats stats;
  EXPECT_EQ(stats.PercentileMs(0.95), 0);
  EXPECT_EQ(stats.MeanDrawCalls(), 0);
  stats.Add(std::numeric_limits<float>::quiet_NaN(), -3);
  stats.Add(-1.0f, 0);
  EXPECT_EQ(stats.PercentileMs(1.0), 0);
  EXPECT_EQ(stats.MeanDrawCalls(), 0);
}

}  // namespace
}  // namespace hr::app
