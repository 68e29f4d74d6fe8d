/*
 * Pins down the rules by which the touch manager turns raw finger events into taps, swipes, move
 * directions, drags, pinches and turns. Each fixture test makes a handler with chosen settings,
 * queues scripted touches for finger 0 or 1 and steps frames of a known length, so that durations
 * and speeds can be worked out by hand. The recorder from the shared fixture then holds the
 * callbacks in the order they fired. Limits are tested on and just beside their values, because
 * several of them are inclusive.
 */
#include "toolkit/input/TouchManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "tests/toolkit/input/TouchTestSupport.h"

namespace CorvaneTools::TouchInput::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Dir = SwipeInfo::Direction;

const hr::Vector2 kCenter{540, 960};

// --- taps -------------------------------------------------------------------------------------

struct TapCase {
  const char* name;
  float tapTreshold;
  float dt;
  int heldFrames;
  bool tap;
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class TapThreshold : public TouchTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapThreshold, HoldDurationDecidesTapNotDistance) {
  const TapCase& c = GetParam();
  TouchManagerSettings s;
  s.TapTreshold = c.tapTreshold;
  MakeHandler(s);
  Press(kCenter, c.heldFrames, c.dt);
  // Just the held frames count: two of 0.0625 s give 0.125 s, although the release comes three
  // frames after the down.
  EXPECT_FLOAT_EQ(lastUp.holdDuration, static_cast<float>(c.heldFrames) * c.dt);
  EXPECT_EQ(Has("tap0"), c.tap);
  EXPECT_TRUE(Has("up0"));
}

// 0.0625 and 0.125 are exact in binary, so the fourth case compares equal values and shows that
// the threshold itself still counts as a tap. Three frames make 0.1875 s, which does not.
INSTANTIATE_TEST_SUITE_P(Cases, TapThreshold,
                         ::testing::Values(TapCase{"released without a held frame", 0.1f, 1.0f / 60, 0, true},
                                           TapCase{"held 0.0625 under default 0.1", 0.1f, 0.0625f, 1, true},
                                           TapCase{"held 0.125 over default 0.1", 0.1f, 0.0625f, 2, false},
                                           TapCase{"held exactly at the threshold", 0.125f, 0.0625f, 2, true},
                                           TapCase{"one frame past the threshold", 0.125f, 0.0625f, 3, false}));

TEST_F(TouchTest, ShortTravelHeldLongIsNoTapAndReleaseOrderIsTapUpSwipe) {
  MakeHandler();
  // Long hold, no travel: no tap.
  Press(kCenter, 30);
  // 30 frames of 1/60 s make 0.5 s, well past the default tap limit of 0.1 s.
  EXPECT_THAT(events, ElementsAre("down0", "noDrag", "up0"));
  events.clear();
  // A fast 600 px flick: tap (short), up, then swipe.
  Drag({200, 960}, {800, 960}, {800, 960});
  // noDrag comes despite 600 px of travel because drag restriction is off by default; releases are
  // split by distance once it is on.
  EXPECT_THAT(events, ElementsAre("down0", "noDrag", "tap0", "up0", "swipe:RIGHT"));
}

// --- swipes -----------------------------------------------------------------------------------

struct SwipeCase {
  hr::Vector2 delta;
  float angle;
  Dir direction;
};
void PrintTo(const SwipeCase& c, std::ostream* os) { *os << "(" << c.delta.x << "," << c.delta.y << ")"; }

class SwipeSectors : public TouchTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeSectors, AngleClockwiseFromUpAndSectorBoundaries) {
  const SwipeCase& c = GetParam();
  MakeHandler();
  // The release is at the last held position, so these cases depend on the delta alone.
  Drag(kCenter, kCenter + c.delta, kCenter + c.delta);
  ASSERT_EQ(swipes.size(), 1u);
  EXPECT_EQ(swipes[0].angle, c.angle);
  EXPECT_EQ(swipes[0].direction, c.direction);
  EXPECT_FLOAT_EQ(swipes[0].length, glm::length(c.delta));
}

// The straight deltas are 500 or 600 px and the diagonals about 566, so each reaches the default
// minimum of 500. A diagonal belongs to the next sector clockwise: 45 degrees is RIGHT, not UP.
INSTANTIATE_TEST_SUITE_P(Cases, SwipeSectors,
                         ::testing::Values(SwipeCase{{0, 600}, 0, Dir::UP}, SwipeCase{{500, 0}, 90, Dir::RIGHT},
                                           SwipeCase{{0, -600}, 180, Dir::DOWN}, SwipeCase{{-500, 0}, 270, Dir::LEFT},
                                           SwipeCase{{400, 400}, 45, Dir::RIGHT},
                                           SwipeCase{{400, -400}, 135, Dir::DOWN},
                                           SwipeCase{{-400, -400}, 225, Dir::LEFT},
                                           SwipeCase{{-400, 400}, 315, Dir::UP}));

TEST(SwipeInfoTest, DirectionSectorsAtTheirEdges) {
  // Each sector includes its lower edge and excludes its upper one. UP wraps round zero, from 315
  // up to but not including 45.
  const std::vector<std::pair<float, Dir>> cases = {
      {0, Dir::UP},         {44.99f, Dir::UP}, {45, Dir::RIGHT},     {134.99f, Dir::RIGHT}, {135, Dir::DOWN},
      {224.99f, Dir::DOWN}, {225, Dir::LEFT},  {314.99f, Dir::LEFT}, {315, Dir::UP},        {359.99f, Dir::UP}};
  for (const auto& [angle, dir] : cases) EXPECT_EQ(SwipeInfo::DirectionFromAngle(angle), dir) << angle;
  // Zero length: angle 0.
  EXPECT_EQ(SwipeAngle({5, 5}, {5, 5}), 0.0f);
}

struct LastHeldCase {
  const char* name;
  float heldX;
  float releaseX;
  bool swipe;
  float length;
};
void PrintTo(const LastHeldCase& c, std::ostream* os) { *os << c.name; }

class SwipeToLastHeld : public TouchTest, public ::testing::WithParamInterface<LastHeldCase> {};

TEST_P(SwipeToLastHeld, ReleasePositionIsNotUsed) {
  const LastHeldCase& c = GetParam();
  MakeHandler();
  Drag({100, 960}, {c.heldX, 960}, {c.releaseX, 960});
  ASSERT_EQ(swipes.size(), c.swipe ? 1u : 0u);
  if (c.swipe) {
    EXPECT_FLOAT_EQ(swipes[0].length, c.length);
    EXPECT_EQ(swipes[0].end, hr::Vector2(c.heldX, 960));
  }
  // The manager's record follows the held position even when the travel was too short to fire
  // onSwipe.
  EXPECT_EQ(Manager().Swipe().end, hr::Vector2(c.heldX, 960));
}

// The second case holds at 300, just 200 px from the start; measuring to the release at 1000 would
// give 900 and a swipe. The third is 600 - 100 = 500, which shows that the minimum is inclusive.
INSTANTIATE_TEST_SUITE_P(Cases, SwipeToLastHeld,
                         ::testing::Values(LastHeldCase{"long hold, released back at start", 700, 100, true, 600},
                                           LastHeldCase{"short hold, released far away", 300, 1000, false, 0},
                                           LastHeldCase{"exactly the minimum length", 600, 600, true, 500}));

struct DurationCase {
  const char* name;
  int framesAfterDown;  // frames of 0.25 s from down to the release frame
  bool swipe;
};
void PrintTo(const DurationCase& c, std::ostream* os) { *os << c.name; }

class SwipeDuration : public TouchTest, public ::testing::WithParamInterface<DurationCase> {};

TEST_P(SwipeDuration, HeldPastMaximumIsCancelled) {
  const DurationCase& c = GetParam();
  MakeHandler();
  const float dt = 0.25f;
  Src().PushDown(0, {100, 960});
  Step(1, dt);
  Src().PushMove(0, {800, 960});
  Step(1, dt);
  // The move and the release take one frame each, so n - 2 remain. For 5 that is one move frame,
  // three still frames and the release, 1.25 s in all. A value under 2 would ask for a negative
  // number of frames.
  Step(c.framesAfterDown - 2, dt);
  Src().PushUp(0, {800, 960});
  Step(1, dt);
  EXPECT_EQ(swipes.size(), c.swipe ? 1u : 0u);
  // A swipe that lasts too long is flagged in the manager's record. onSwipe stays silent, but the
  // up event still fires.
  EXPECT_EQ(Manager().Swipe().cancelled, !c.swipe);
  EXPECT_TRUE(Has("up0"));
}

INSTANTIATE_TEST_SUITE_P(Cases, SwipeDuration,
                         ::testing::Values(DurationCase{"released 0.75 s after down", 3, true},
                                           DurationCase{"released 1 s after down", 4, true},
                                           DurationCase{"released 1.25 s after down", 5, false},
                                           DurationCase{"released 2 s after down", 8, false}));

TEST_F(TouchTest, OneShotSwipeFiresOnceAndNextDownSwipeStartsFresh) {
  MakeHandler();
  int next = 0;
  // Subscribed once ahead of two complete swipes: the ordinary event counts both, this one drops
  // its subscriber after the first.
  Manager().onNextSwipe.Add([&](const SwipeInfo&) { ++next; });
  Drag({100, 960}, {700, 960}, {700, 960});
  Drag({100, 960}, {700, 960}, {700, 960});
  EXPECT_EQ(swipes.size(), 2u);
  EXPECT_EQ(next, 1);
}

// --- move types -------------------------------------------------------------------------------

struct MoveCase {
  const char* name;
  std::vector<std::vector<hr::Vector2>> touches;  // per touch: the per-frame movements
  std::vector<std::string> expected;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MoveTypes : public TouchTest, public ::testing::WithParamInterface<MoveCase> {};

// At sensitivity 0.5 on 1080x1920 the limits are 540 and 960 px/s: 10 px a frame at 60 fps is 600 px/s.
TEST_P(MoveTypes, OnlyTheFirstDirectionOfATouchIsReported) {
  const MoveCase& c = GetParam();
  MakeHandler();
  // Must follow MakeHandler, which overwrites the settings record that this call changes.
  Manager().ActivateMoveTypes();
  ASSERT_EQ(Manager().MoveTypeTresholds, hr::Vector2(540, 960));
  for (const auto& path : c.touches) {
    hr::Vector2 p = kCenter;
    Src().PushDown(0, p);
    Step();
    for (hr::Vector2 d : path) {
      p += d;
      // Queued positions are absolute, so p adds up the per-frame movements.
      Src().PushMove(0, p);
      Step();
    }
    Src().PushUp(0, p);
    Step();
  }
  EXPECT_THAT(moves, ElementsAreArray(c.expected));
  if (!c.expected.empty()) {
    EXPECT_EQ(ToString(Manager().LastMoveType()), c.expected.back());
  }
}

// At 60 fps 8 px is 480 px/s and 15 px is 900, both under their limits. In the sixth case 5 px is
// 300 px/s, too slow to report, so the touch's one report is still free for the next frame's 20 px
// down, 1200 px/s.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveTypes,
    ::testing::Values(MoveCase{"right fast then up fast", {{{10, 0}, {0, 40}}}, {"Right"}},
                      MoveCase{"up fast then left fast", {{{0, 20}, {-20, 0}}}, {"Up"}},
                      MoveCase{"both over the limits: horizontal wins", {{{-10, -20}}}, {"Left"}},
                      MoveCase{"down fast", {{{0, -20}}}, {"Down"}},
                      MoveCase{"too slow on both axes", {{{8, 15}, {8, 15}}}, {}},
                      MoveCase{"slow first, then fast", {{{5, 0}, {0, -20}}}, {"Down"}},
                      MoveCase{"each touch may report again", {{{10, 0}}, {{0, 20}}}, {"Right", "Up"}}));

TEST_F(TouchTest, SensitivityIsClampedAndMoveTypesCanBeSwitchedOff) {
  TouchInputHandler& h = MakeHandler();
  // The limits are the screen size times one minus the sensitivity. 2 is clamped to 1 and gives
  // zero; -1 is clamped to 0 and gives the full 1080 by 1920.
  Manager().SetSensitivity(2);
  EXPECT_EQ(Manager().MoveTypeTresholds, hr::Vector2(0, 0));
  Manager().SetSensitivity(-1);
  EXPECT_EQ(Manager().MoveTypeTresholds, hr::Vector2(1080, 1920));
  Manager().ActivateMoveTypes();
  EXPECT_TRUE(h.Settings->useMoveType) << "the manager changes the shared settings record";
  Manager().DeactivateMoveTypes();
  EXPECT_FALSE(h.Settings->useMoveType);
  // 100 px in one frame is 6000 px/s, far over the limit of 1080 still set, so the empty list
  // comes from the switch and not from a slow finger.
  Drag(kCenter, kCenter + hr::Vector2(100, 0), kCenter + hr::Vector2(100, 0));
  EXPECT_TRUE(moves.empty());
}

// --- drag restriction -------------------------------------------------------------------------

TEST_F(TouchTest, DragRestrictionSplitsReleasesByTravel) {
  TouchManagerSettings s;
  s.useDragRestriction = true;  // 0.1 of 1080 x 1920: 108 px across, 192 px up
  MakeHandler(s);
  // Each axis has its own limit and is judged by absolute distance. The limit itself is still no
  // drag: 192 up gives noDrag, 193 down gives afterDrag.
  const std::vector<std::pair<hr::Vector2, const char*>> cases = {
      {{100, 0}, "noDrag"}, {{109, 0}, "afterDrag"}, {{0, 192}, "noDrag"}, {{0, -193}, "afterDrag"}};
  for (const auto& [d, expected] : cases) {
    // Without this an entry from an earlier case could satisfy Has.
    events.clear();
    Drag(kCenter, kCenter + d, kCenter + d);
    EXPECT_TRUE(Has(expected)) << d.x << "," << d.y;
  }
}

// --- zone -------------------------------------------------------------------------------------

struct ZoneCase {
  const char* name;
  bool inverse;
  std::vector<std::pair<int, hr::Vector2>> downs;  // in arrival order
  std::vector<std::string> expected;
};
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

class Zone : public TouchTest, public ::testing::WithParamInterface<ZoneCase> {};

// Zone: the left half of the screen.
TEST_P(Zone, TouchOutsideTheZoneEndsThePass) {
  const ZoneCase& c = GetParam();
  TouchManagerSettings s;
  // Room for two fingers, so that a missing down comes from the zone and not from a lack of slots.
  s.MaxSimultaneousTouch = 2;
  s.touchRectArea = {0, 0, 0.5f, 1};
  s.touchZoneInverse = c.inverse;
  MakeHandler(s);
  // The downs are queued before a single Step, so they are handled in one pass, in this order.
  for (const auto& [finger, pos] : c.downs) Src().PushDown(finger, pos);
  Step();
  EXPECT_THAT(events, ElementsAreArray(c.expected));
}

// In the second case finger 1 at x 900 lies past the edge at 540 and ends the pass before the
// valid finger 0 is looked at. In the first, finger 0 has already been handled by then, so down0
// stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, Zone,
    ::testing::Values(ZoneCase{"inside then outside", false, {{0, {100, 100}}, {1, {900, 100}}}, {"down0"}},
                      ZoneCase{"outside first hides the next touch", false, {{1, {900, 100}}, {0, {100, 100}}}, {}},
                      ZoneCase{"both inside", false, {{0, {100, 100}}, {1, {200, 100}}}, {"down0", "down1"}},
                      ZoneCase{"inverse: outside accepted", true, {{0, {900, 100}}}, {"down0"}},
                      ZoneCase{"inverse: inside ends the pass", true, {{0, {100, 100}}, {1, {900, 100}}}, {}}));

TEST_F(TouchTest, DefaultZoneAcceptsTheWholeScreenAndItsInverseNothing) {
  TouchManagerSettings s;
  MakeHandler(s);
  EXPECT_EQ(Manager().InputRect(), (hr::Rect{0, 0, 1080, 1920}));
  // (1079, 1919) is the last pixel of the 1080 by 1920 screen, so both extreme corners are
  // covered.
  for (hr::Vector2 p : {hr::Vector2(0, 0), hr::Vector2(1079, 1919), kCenter}) {
    EXPECT_TRUE(Manager().IsTouchInRectZone(p));
  }
  // Settings() hands out the live record, so the change counts from the next query without a new
  // handler or a frame.
  Manager().Settings().touchZoneInverse = true;
  for (hr::Vector2 p : {hr::Vector2(0, 0), hr::Vector2(1079, 1919), kCenter}) {
    EXPECT_FALSE(Manager().IsTouchInRectZone(p));
  }
  Manager().Settings().useRectZone = false;
  EXPECT_TRUE(Manager().IsTouchInRectZone({5000, -5}));
}

// The zone is a share of the screen: a window resized after the manager was made moves it along.
TEST_F(TouchTest, TheZoneFollowsTheScreenSize) {
  // The left half ends at 540 on the starting screen. Doubling the width moves that edge to 1080
  // and takes in 700; halving it moves the edge to 270, so 400 falls outside and 200 stays inside.
  struct Case {
    const char* name;
    hr::Vector2 screen;
    hr::Vector2 touch;
    bool accepted;
  } cases[] = {
      {"grown: beyond the old right edge", {2160, 1920}, {700, 100}, true},
      {"grown: beyond the old top", {1080, 3840}, {100, 3000}, true},
      {"shrunk: inside the old zone, outside the new", {540, 960}, {400, 100}, false},
      {"shrunk: inside the new zone", {540, 960}, {200, 100}, true},
  };
  TouchManagerSettings s;
  s.touchRectArea = {0, 0, 0.5f, 1};  // the left half
  MakeHandler(s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hr::Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    events.clear();
    // Down and up both happen here, so no finger is left on the screen for the next case.
    Press(c.touch, 0);
    EXPECT_EQ(Has("down0"), c.accepted);
    // Has to be read before the size is restored, since the rectangle follows the current screen.
    EXPECT_EQ(Manager().InputRect(), (hr::Rect{0, 0, c.screen.x / 2, c.screen.y}));
    hr::Screen::SetSize(1080, 1920);
  }
}

// --- one-shots --------------------------------------------------------------------------------

TEST_F(TouchTest, NextTapFiresOnALongPressReleaseOnce) {
  MakeHandler();
  int nextTaps = 0, nextDowns = 0;
  Manager().OnNextTap.Add([&](const FingerTouch&) { ++nextTaps; });
  Manager().OnNextDown.Add([&](const FingerTouch&) { ++nextDowns; });
  Press(kCenter, 60);  // one second: no tap
  EXPECT_FALSE(Has("tap0"));
  // The one-shot answers to the release itself, however long the hold, unlike OnTap.
  EXPECT_EQ(nextTaps, 1);
  EXPECT_EQ(nextDowns, 1);
  Press(kCenter, 0);
  EXPECT_EQ(nextTaps, 1);
  EXPECT_EQ(nextDowns, 1);
}

TEST_F(TouchTest, OneShotIsClearedBeforeItsSubscribersRun) {
  MakeHandler();
  int calls = 0;
  // A std::function, because the lambda has to name itself. It is captured by reference and so
  // must outlive both presses.
  std::function<void(const FingerTouch&)> again = [&](const FingerTouch&) {
    ++calls;
    // Subscribing again from inside waits for the next release instead of running now.
    Manager().OnNextTap.Add(again);
  };
  Manager().OnNextTap.Add(again);
  Press(kCenter, 0);
  // If the list were cleared after the calls instead, the new subscription would be lost and the
  // second press would leave the count at 1.
  EXPECT_EQ(calls, 1);
  Press(kCenter, 0);
  EXPECT_EQ(calls, 2);
}

// --- two fingers ------------------------------------------------------------------------------

TEST_F(TouchTest, SecondFingerSwitchesToDoubleWhileFirstKeepsItsGestures) {
  TouchManagerSettings s;
  s.MaxSimultaneousTouch = 2;
  // overrideDoubleTouchMode keeps its default here, and both fingers go through the single-finger
  // gestures. The pinch tests turn it off.
  MakeHandler(s);
  Src().PushDown(0, {100, 100});
  Step();
  EXPECT_EQ(Manager().CurrentTouchState(), TouchManager::TouchState::SINGLE);
  Src().PushDown(1, {500, 500});
  Step();
  EXPECT_EQ(Manager().CurrentTouchState(), TouchManager::TouchState::DOUBLE);
  Src().PushMove(0, {150, 100});
  Step();
  EXPECT_EQ(Manager().CurrentTouchState(), TouchManager::TouchState::DOUBLE);
  EXPECT_GT(heldFrames, 0);
  Src().PushUp(1, {500, 500});
  Step();
  // Lifting finger 1 gives NONE although finger 0 is still down and has sent no up event.
  EXPECT_EQ(Manager().CurrentTouchState(), TouchManager::TouchState::NONE);
  // tap1 is there because finger 1 was held for a single frame of 1/60 s.
  EXPECT_THAT(events, ElementsAre("down0", "down1", "noDrag", "tap1", "up1"));
}

struct PinchCase {
  const char* name;
  hr::Vector2 f1To;   // finger 1 starts at (600, 960); finger 0 stays at (400, 960)
  float pinch;        // 0: no callback
  float turnDegrees;  // 0: no callback
};
void PrintTo(const PinchCase& c, std::ostream* os) { *os << c.name; }

class Pinch : public TouchTest, public ::testing::WithParamInterface<PinchCase> {};

// A point on the circle of radius 200 round finger 0, with 0 degrees at finger 1's start;
// Around(10) is about (597, 995). The distance between the fingers stays 200 apart from rounding,
// so a turn brings no pinch with it.
hr::Vector2 Around(float degrees) {
  const float r = degrees * hr::Mathf::Deg2Rad;
  return {400 + 200 * std::cos(r), 960 + 200 * std::sin(r)};
}

TEST_P(Pinch, DeltasAboveTheirThresholdsAreReported) {
  const PinchCase& c = GetParam();
  TouchManagerSettings s;
  s.MaxSimultaneousTouch = 2;
  // With this off, two touches go to the two-finger pass, and their downs are not reported as
  // single-finger events.
  s.overrideDoubleTouchMode = false;
  s.useTwoFingerTouch = true;
  MakeHandler(s);
  // Both fingers land before the same Step, which sets the starting distance of 200 px. The one
  // move that follows can then give a single pinch or turn value.
  Src().PushDown(0, {400, 960});
  Src().PushDown(1, {600, 960});
  Step();
  Src().PushMove(1, c.f1To);
  Step();
  if (c.pinch == 0) {
    EXPECT_TRUE(pinches.empty());
  } else {
    ASSERT_EQ(pinches.size(), 1u);
    // The value is the change in distance since the frame before: 200 to 250 gives 50, 200 to 170
    // gives -30.
    EXPECT_NEAR(pinches[0], c.pinch, 1e-3);
  }
  if (c.turnDegrees == 0) {
    EXPECT_TRUE(turns.empty());
  } else {
    ASSERT_EQ(turns.size(), 1u);
    // The callback's value is not in plain degrees: a turn of 10 arrives as about 15.71, and
    // counter-clockwise is positive.
    EXPECT_NEAR(turns[0], c.turnDegrees * 1.5707963705062866f, 1e-2);
  }
  EXPECT_TRUE(events.empty()) << "no single-finger gesture in the two-finger pass";
}

INSTANTIATE_TEST_SUITE_P(Cases, Pinch,
                         ::testing::Values(PinchCase{"spread 50 px", {650, 960}, 50, 0},
                                           PinchCase{"close 30 px", {570, 960}, -30, 0},
                                           PinchCase{"spread 0.1 px: at the limit, ignored", {600.1f, 960}, 0, 0},
                                           PinchCase{"turn 10 degrees counter-clockwise", Around(10), 0, 10},
                                           PinchCase{"turn 20 degrees clockwise", Around(-20), 0, -20},
                                           PinchCase{"turn 0.05 degrees: under the limit", Around(0.05f), 0, 0}));

TEST_F(TouchTest, TwoFingerPassReturnsToNoneWhenOneFingerIsLeft) {
  TouchManagerSettings s;
  s.MaxSimultaneousTouch = 2;
  s.overrideDoubleTouchMode = false;
  MakeHandler(s);
  Src().PushDown(0, {400, 960});
  Src().PushDown(1, {600, 960});
  Step();
  EXPECT_EQ(Manager().CurrentTouchState(), TouchManager::TouchState::DOUBLE);
  Src().PushUp(1, {600, 960});
  Step();  // the ended touch still counts this frame
  // Now finger 0 is alone, and the state becomes NONE rather than SINGLE.
  Step();
  EXPECT_EQ(Manager().CurrentTouchState(), TouchManager::TouchState::NONE);
}

// --- slots ------------------------------------------------------------------------------------

TEST_F(TouchTest, FingerWithoutASlotIsNotTracked) {
  MakeHandler();  // one slot
  // Slots go by finger number. With slot 0 alone, finger 1 has none even when it is the sole touch
  // on the screen.
  Src().PushDown(1, kCenter);
  Step();
  Src().PushMove(1, kCenter + hr::Vector2(600, 0));
  Step();
  Src().PushUp(1, kCenter);
  Step();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(heldFrames, 0);
  EXPECT_EQ(log.Count(hr::LogType::Error), 0);
}

TEST_F(TouchTest, FingerDownBeforeInputWasOnReportsNothing) {
  TouchInputHandler& h = MakeHandler({}, false);
  Src().PushDown(0, kCenter);
  // Uses up the down phase while input is off, so the manager first meets this finger as a move.
  Step();
  h.SetActive(true);
  // A slot is filled by a down. With none recorded, this 600 px move and the release after it are
  // passed over without an event or a logged error.
  Src().PushMove(0, kCenter + hr::Vector2(600, 0));
  Step();
  Src().PushUp(0, kCenter);
  Step();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(heldFrames, 0);
  EXPECT_EQ(log.Count(hr::LogType::Error), 0);
}

TEST_F(TouchTest, CancelledTouchKeepsItsSlotWithoutRelease) {
  MakeHandler();
  Src().PushDown(0, kCenter);
  Step();
  // A cancel does not count as a release: no up, tap or swipe follows, and Finger(0) still returns
  // the record.
  Src().PushCancel(0);
  Step();
  EXPECT_THAT(events, ElementsAre("down0"));
  EXPECT_TRUE(Manager().Finger(0).has_value());
}

}  // namespace
}  // namespace CorvaneTools::TouchInput::test
