/*
 * Feeds pointer events to the static input poller and checks the flags, positions and callbacks it
 * publishes. Events pushed into the input source take effect in the next step, when the ticker
 * component polls, so results are read after a step. Each test first sets the editor switch, which
 * decides between finger and mouse button.
 */
#include "toolkit/input/MobileInputs.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "tests/common/TestEngine.h"

namespace CorvaneTools::MobileInputs {
namespace {

// Ticks the poller once per frame, after the input phase, as its user would.
class Ticker : public hr::Behaviour {
 public:
  void Update() override { MobileInputs::Tick(); }
};

class MobileInputsTest : public hr::test::EngineTest {
 protected:
  MobileInputsTest() {
    hr::Screen::SetSize(1080, 1920);
    hr::GameObject::Create("Ticker").AddComponent<Ticker>();
  }
  hr::InputSource& Src() { return hr::InputSource::Of(*engine); }
};

TEST_F(MobileInputsTest, DeviceTapIsReportedWhenTheFingerGoesDown) {
  hr::Application::SetIsEditor(false);
  std::vector<hr::Vector2> taps, ups;
  int nextTaps = 0;
  MobileInputs::onTap.Add([&](hr::Vector2 p) { taps.push_back(p); });
  // Fires for the first tap only: the count is still 1 after the second.
  MobileInputs::onNextTap.Add([&](hr::Vector2) { ++nextTaps; });
  MobileInputs::onUp.Add([&](hr::Vector2 p) { ups.push_back(p); });

  Src().PushDown(0, {100, 200});
  Step();
  EXPECT_TRUE(MobileInputs::down);
  EXPECT_TRUE(MobileInputs::hold);
  EXPECT_EQ(MobileInputs::downPosition, hr::Vector2(100, 200));
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_TRUE(ups.empty());

  Src().PushMove(0, {110, 200});
  Step();
  EXPECT_FALSE(MobileInputs::down);
  EXPECT_TRUE(MobileInputs::hold);
  // The finger went from x = 100 to 110, so movement is (10, 0) and direction the same vector at
  // length 1.
  EXPECT_EQ(MobileInputs::movement, hr::Vector2(10, 0));
  EXPECT_EQ(MobileInputs::direction, hr::Vector2(1, 0));

  Src().PushUp(0, {110, 200});
  Step();
  EXPECT_TRUE(MobileInputs::up);
  EXPECT_FALSE(MobileInputs::hold);
  EXPECT_EQ(ups.size(), 1u);
  // Releasing clears the stored start position.
  EXPECT_EQ(MobileInputs::downPosition, hr::Vector2(0, 0));

  Src().PushDown(0, {100, 200});
  Step();
  EXPECT_EQ(taps.size(), 2u);
  EXPECT_EQ(nextTaps, 1);
}

TEST_F(MobileInputsTest, DeviceWithoutTouchReadsNothing) {
  hr::Application::SetIsEditor(false);
  Step(3);
  EXPECT_EQ(MobileInputs::position, hr::Vector2(0, 0));
  EXPECT_FALSE(MobileInputs::down || MobileInputs::hold || MobileInputs::up);
}

struct SwipeCase {
  const char* name;
  int heldFrames;  // frames of 0.25 s between the move and the release
  bool reported;
};

TEST_F(MobileInputsTest, SwipeWithinOneSecondIsReportedAndHeldPastItIsCancelled) {
  hr::Application::SetIsEditor(false);
  MobileInputs::log = true;
  // The move frame and one held frame make 0.5 s before the release; with five held frames it is
  // 0.25 + 1.25 = 1.5 s, past the limit of one second.
  const SwipeCase cases[] = {{"released after 0.5 s", 1, true}, {"held past 1 s", 5, false}};
  for (const SwipeCase& c : cases) {
    std::vector<MobileInputs::SwipeInfo::Direction> got;
    const hr::EventToken t =
        MobileInputs::onSwipe.Add([&](const MobileInputs::SwipeInfo& s) { got.push_back(s.direction); });
    Src().PushDown(0, {900, 500});
    Step(1, 0.25f);
    // From x = 900 to 300 at the same height, hence LEFT.
    Src().PushMove(0, {300, 500});
    Step(1, 0.25f);
    Step(c.heldFrames, 0.25f);
    Src().PushUp(0, {300, 500});
    Step(1, 0.25f);
    EXPECT_EQ(got.size(), c.reported ? 1u : 0u) << c.name;
    if (c.reported && !got.empty()) {
      EXPECT_EQ(got[0], MobileInputs::SwipeInfo::Direction::LEFT);
    }
    // The handler refers to got, which ends with this pass of the loop, so it must not stay
    // registered.
    MobileInputs::onSwipe.Remove(t);
  }
  EXPECT_TRUE(log.Contains("Swipe detected! Direction LEFT"));
  EXPECT_TRUE(log.Contains("Swipe took too long, cancelled."));
  EXPECT_TRUE(log.Contains("Tap detected! Position "));
}

TEST_F(MobileInputsTest, EditorUsesTheMouseButton) {
  hr::Application::SetIsEditor(true);
  int taps = 0, ups = 0;
  MobileInputs::onTap.Add([&](hr::Vector2) { ++taps; });
  MobileInputs::onUp.Add([&](hr::Vector2) { ++ups; });
  Src().PushMouseButton(0, true, {50, 60});
  Step();
  EXPECT_TRUE(MobileInputs::down);
  EXPECT_EQ(MobileInputs::position, hr::Vector2(50, 60));
  // Without a new event the button stays held, but down lasts a single frame.
  Step();
  EXPECT_TRUE(MobileInputs::hold);
  EXPECT_FALSE(MobileInputs::down);
  Src().PushMouseButton(0, false, {50, 60});
  Step();
  EXPECT_TRUE(MobileInputs::up);
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(ups, 1);
}

}  // namespace
}  // namespace CorvaneTools::MobileInputs
