/*
 * Feeds raw finger and mouse events to the input source and reads back the touches that game code
 * would see. Push calls only queue; the next Step turns the queue into the touches of that frame,
 * so each expectation follows a push and a step. A finger shows one phase per frame, and events
 * that do not fit into it wait for the next. An ended or canceled touch is reported for one frame
 * and then disappears.
 */
#include "engine/input/InputSource.h"

#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "engine/input/Input.h"
#include "tests/common/TestEngine.h"

namespace hr {
namespace {

class InputSourceTest : public test::EngineTest {
 protected:
  InputSource& in = InputSource::Of(*engine);
  // Returns null when the finger has no touch in the current frame. The tests call it again after
  // each step, because the list of touches changes from frame to frame.
  const Touch* Find(int finger) {
    for (const Touch& t : Input::Touches())
      if (t.fingerId == finger) return &t;
    return nullptr;
  }
};

TEST_F(InputSourceTest, DownHeldUpYieldsPhasesAndDeltas) {
  struct FrameStep {
    const char* push;  // "down", "move", "none", "up"
    Vector2 pos;
    TouchPhase phase;
    // Measured from the position last reported: the first move gives (110, 230) - (100, 200) =
    // (10, 30), and the release gives (120, 240) - (105, 230) = (15, 10).
    Vector2 delta;
  };
  const FrameStep steps[] = {
      {"down", {100, 200}, TouchPhase::Began, {0, 0}},   {"none", {}, TouchPhase::Stationary, {0, 0}},
      {"move", {110, 230}, TouchPhase::Moved, {10, 30}}, {"move", {105, 230}, TouchPhase::Moved, {-5, 0}},
      {"none", {}, TouchPhase::Stationary, {0, 0}},      {"up", {120, 240}, TouchPhase::Ended, {15, 10}},
  };
  for (const FrameStep& s : steps) {
    const std::string push = s.push;
    if (push == "down") in.PushDown(0, s.pos);
    if (push == "move") in.PushMove(0, s.pos);
    if (push == "up") in.PushUp(0, s.pos);
    Step();
    ASSERT_EQ(Input::TouchCount(), 1) << push;
    const Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, s.phase) << push;
    EXPECT_EQ(t.deltaPosition, s.delta) << push;
    // A row without a push carries no position to compare with.
    if (push != "none") {
      EXPECT_EQ(t.position, s.pos) << push;
    }
  }
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputSourceTest, DownAndUpBetweenTwoFramesAreBothSeen) {
  in.PushDown(0, {10, 10});
  in.PushMove(0, {20, 10});
  in.PushUp(0, {30, 10});
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // The press is reported where it happened, although the finger had moved on and lifted before
  // the frame began.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 10));
  Step();
  // The move and the release are coalesced into the next frame, ending where the finger lifted.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(30, 10));
  // Covers the move and the release together: from x = 10 to x = 30.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputSourceTest, ReleaseAndNewPressOfOneFingerTakeTwoFrames) {
  in.PushDown(0, {10, 10});
  Step();
  in.PushUp(0, {10, 10});
  // Queued together with the release, but one frame cannot show the same finger both ending and
  // beginning. The new press is held back for a frame, so neither is lost.
  in.PushDown(0, {50, 50});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(50, 50));
}

TEST_F(InputSourceTest, TwoFingersKeepArrivalOrderAndCancelEndsWithoutRelease) {
  // The higher id goes down first, to show that a touch's index follows arrival and not the finger
  // id.
  in.PushDown(3, {1, 1});
  Step();
  in.PushDown(1, {2, 2});
  Step();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  // Needs no release events: both fingers end as Canceled in the next frame and are gone in the
  // one after.
  in.CancelAll();
  Step();
  EXPECT_EQ(Find(3)->phase, TouchPhase::Canceled);
  EXPECT_EQ(Find(1)->phase, TouchPhase::Canceled);
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputSourceTest, QuickSecondTapNearTheFirstCountsTwo) {
  in.PushDown(0, {100, 100});
  Step();
  in.PushUp(0, {100, 100});
  Step();
  // Five units from the first tap and two frames after it was pressed, which is close enough to
  // count as a second tap.
  in.PushDown(0, {105, 100});
  Step();
  EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
  in.PushUp(0, {105, 100});
  Step(30);  // half a second later
  in.PushDown(0, {105, 100});
  Step();
  // The place is the same as before, so it is the pause that starts the count again at 1.
  EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
}

TEST_F(InputSourceTest, LeftMouseButtonIsFingerZeroAndOtherButtonsAreNot) {
  // One event feeds two views: the mouse button queries and the touch of finger 0.
  in.PushMouseButton(0, true, {40, 50});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  in.PushMouseMove({60, 50});
  Step();
  // The Down query is true only in the frame of the press, while the touch goes on as Moved.
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::MousePosition(), Vector3(60, 50, 0));
  in.PushMouseButton(0, false, {60, 50});
  // The left button's release and the right button's press fall in the same frame, and both must
  // be visible in it.
  in.PushMouseButton(1, true, {60, 50});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButton(1));
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);  // the right button is no finger
  in.PushMouseMove({70, 70});         // hovering moves no finger
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputSourceTest, PlatformFingersGetTheSmallestFreeId) {
  // Platform ids may be huge or negative. They are mapped in order of arrival to small ids, here 0
  // and 1.
  in.PushPlatformDown(987654321, {1, 1});
  in.PushPlatformDown(-5, {2, 2});
  Step();
  ASSERT_NE(Find(0), nullptr);
  ASSERT_NE(Find(1), nullptr);
  EXPECT_EQ(Find(1)->position, Vector2(2, 2));
  in.PushPlatformUp(987654321, {1, 1});
  in.PushPlatformMove(-5, {3, 3});
  Step();
  EXPECT_EQ(Find(0)->phase, TouchPhase::Ended);
  EXPECT_EQ(Find(1)->phase, TouchPhase::Moved);
  // Lets the ended touch leave the list, which frees id 0 for the next press.
  Step();
  // Takes 0 and not 2: finger -5 still holds 1, and 0 is the smallest id free again.
  in.PushPlatformDown(42, {9, 9});
  Step();
  ASSERT_NE(Find(0), nullptr);
  EXPECT_EQ(Find(0)->phase, TouchPhase::Began);
}

TEST_F(InputSourceTest, BadEventsAreLoggedAndIgnored) {
  in.PushDown(-1, {0, 0});
  // The limit itself is already out of range, so the highest valid id is one below it.
  in.PushDown(InputSource::kMaxFingers, {0, 0});
  in.PushDown(0, {std::nanf(""), 0});
  in.PushUp(2, {0, 0});  // never went down
  in.PushMouseButton(7, true, {0, 0});
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_TRUE(log.Contains(LogType::Error, "finger id -1 is out of range"));
  EXPECT_TRUE(log.Contains(LogType::Error, "not a finite number"));
  EXPECT_TRUE(log.Contains(LogType::Warning, "finger 2 went up while not down"));
  EXPECT_TRUE(log.Contains(LogType::Error, "button 7 is out of range"));
  // A valid press still works after the bad events.
  in.PushDown(0, {0, 0});
  Step();
  in.PushDown(0, {5, 5});
  Step();
  EXPECT_TRUE(log.Contains(LogType::Warning, "finger 0 went down while already down"));
  // The second press is dropped whole: the touch neither begins again nor moves to (5, 5).
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  // There is one touch, so index 0 is the only valid one.
  EXPECT_THROW(Input::GetTouch(1), IndexOutOfRangeException);
}

}  // namespace
}  // namespace hr
