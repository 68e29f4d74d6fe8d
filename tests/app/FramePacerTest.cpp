// The window's frame pacing: a cap at the display's rate where there is no vsync, nothing added where
// vsync paces the swaps, and a cap from the second on where a driver took vsync but swaps at once.
#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace hr::app {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Runs frames that each take `work` to make, sleeping what the pacer asks, for `span` of clock
// time; returns the frames a second it came to over the last second.
double RunFrames(FramePacer& pacer, Clock::duration work, Clock::duration span) {
  Clock::time_point now{};
  const Clock::time_point end = now + span;
  std::vector<Clock::time_point> starts;
  while (now < end) {
    starts.push_back(now);
    now += work;
    now += pacer.AfterFrame(now);
  }
  int inLastSecond = 0;
  for (const auto& t : starts)
    if (t >= end - std::chrono::seconds(1)) ++inLastSecond;
  return inLastSecond;
}

TEST(FramePacerTest, FastFramesAreHeldToTheDisplayRate) {
  struct Case {
    float refresh;
    bool vsync;
    Clock::duration work;  // a frame's own time: what an unpaced loop would run at
    double fps;            // frames a second, at the end of three seconds
    bool capping;
  };
  const Case cases[] = {
      {60, false, milliseconds(8), 60, true},      // 125 a second unpaced, held to 60
      {0, false, milliseconds(2), 60, true},       // the display does not say: 60
      {120, false, milliseconds(4), 120, true},    // a 120 Hz display keeps its rate
      {60, false, milliseconds(25), 40, true},     // slower than the display: nothing added
      {60, true, microseconds(16667), 60, false},  // vsync paces the swaps: nothing added
      {60, true, milliseconds(8), 60, true},       // vsync taken but not honoured: capped after a second
  };
  for (const Case& c : cases) {
    FramePacer pacer(c.refresh, c.vsync);
    EXPECT_NEAR(RunFrames(pacer, c.work, std::chrono::seconds(3)), c.fps, 1.5)
        << c.refresh << " Hz, vsync " << c.vsync << ", " << std::chrono::duration<double>(c.work).count()
        << " s a frame";
    EXPECT_EQ(pacer.Capping(), c.capping) << c.refresh << " Hz, vsync " << c.vsync;
  }
}

TEST(FramePacerTest, AStallIsNotMadeUpByABurst) {
  FramePacer pacer(60, false);
  Clock::time_point now{};
  for (int i = 0; i < 30; ++i) {
    now += milliseconds(2);
    now += pacer.AfterFrame(now);
  }
  now += milliseconds(500);  // one frame takes half a second
  EXPECT_EQ(pacer.AfterFrame(now).count(), 0) << "the late frame is followed at once";
  // The frames after it are paced again from the stall, not run back to back to catch up.
  now += milliseconds(2);
  EXPECT_GE(pacer.AfterFrame(now), milliseconds(14));
}

}  // namespace
}  // namespace hr::app
