/*
 * Exercises how input is gated on its way to the shared touch manager: switched on and off at once
 * or after a delay, handed from one handler to the next, and passed on to consumers. Handlers are
 * components, while the manager, the current handler and the cursor mode are reached through
 * statics. Touches are queued first and take effect when a frame is stepped, so the touch tests
 * queue, step and then check what was recorded. Tests that need fields set before Awake add the
 * component to an inactive object and activate it afterwards.
 */
#include "toolkit/input/TouchInputHandler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/toolkit/input/TouchTestSupport.h"
#include "toolkit/input/BaseTouchInput.h"

namespace CorvaneTools::TouchInput::test {
namespace {

using ::testing::ElementsAre;

const hr::Vector2 kCenter{540, 960};

struct DelayCase {
  const char* name;
  // Each step: seconds to wait first, then the call (0 SetActive(false), 1 SetActive(true),
  // 2 SetActiveWithDelay(true, 2), 3 SetActiveWithDelay(false, 1)).
  std::vector<std::pair<float, int>> calls;
  float waitAfter;
  bool activeAtEnd;
};
void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

class DelayedActivation : public TouchTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayedActivation, AtMostOnePendingAndSetActiveCancelsIt) {
  const DelayCase& c = GetParam();
  TouchInputHandler& h = MakeHandler({}, false);
  // 0.25 is exact in binary, so the waits divide into whole frames, 2.5 s into 10, and the cast
  // cuts nothing off.
  const float dt = 0.25f;
  for (const auto& [wait, call] : c.calls) {
    Step(static_cast<int>(wait / dt), dt);
    switch (call) {
      case 0:
        h.SetActive(false);
        break;
      case 1:
        h.SetActive(true);
        break;
      case 2:
        h.SetActiveWithDelay(true, 2);
        break;
      case 3:
        h.SetActiveWithDelay(false, 1);
        break;
    }
  }
  Step(static_cast<int>(c.waitAfter / dt), dt);
  EXPECT_EQ(h.IsInputActive(), c.activeAtEnd);
}

// The last case would end active if both delays stayed pending: off at 1 s, then on at 2 s. Ending
// inactive after 3 s shows that the first was dropped. In the third case the pending switch would
// have come 1 s after SetActive(false), well inside the final wait.
INSTANTIATE_TEST_SUITE_P(
    Cases, DelayedActivation,
    ::testing::Values(DelayCase{"delay elapses", {{0, 2}}, 2.5f, true},
                      DelayCase{"not yet elapsed", {{0, 2}}, 1.5f, false},
                      DelayCase{"SetActive(false) within the delay", {{0, 2}, {1, 0}}, 3, false},
                      DelayCase{"a second delay replaces the first", {{0, 1}, {0, 2}, {0, 3}}, 3, false}));

TEST_F(TouchTest, InactiveInputLooksAtNoTouchAndKeepsTheSlot) {
  TouchInputHandler& h = MakeHandler();
  Src().PushDown(0, kCenter);
  Step();
  h.SetActive(false);
  // The release arrives while input is off, so no up event is recorded and the slot still holds
  // the finger afterwards.
  Src().PushUp(0, kCenter);
  Step();
  EXPECT_THAT(events, ElementsAre("down0"));
  EXPECT_TRUE(Manager().Finger(0).has_value());
  // Nothing advances either: the swipe timer stands still.
  const float timer = Manager().SwipeTimer();
  Step(10);
  EXPECT_EQ(Manager().SwipeTimer(), timer);
}

TEST_F(TouchTest, NewestHandlerWinsAndTheManagerIsKept) {
  // A Ref tests false once its object is destroyed, which the check at the end of this test relies
  // on.
  hr::Ref<TouchInputHandler> first(&MakeHandler());
  TouchManager* manager = &Manager();
  auto& go2 = hr::GameObject::Create("Input2");
  auto& second = go2.AddComponent<TouchInputHandler>();
  second.autoEnabledOnStart = false;
  EXPECT_EQ(TouchInputHandler::INSTANCE(), &second);
  // The older handler is still live this frame but no longer steps the manager.
  second.SetActive(true);
  // The recorder was attached through the first handler, yet it hears this touch, because it sits
  // on the manager both handlers share. A single down0 also shows that just one of them stepped
  // it.
  Src().PushDown(0, kCenter);
  Step();
  EXPECT_THAT(events, ElementsAre("down0"));
  EXPECT_FALSE(first) << "the older handler's object is destroyed at the end of the frame";
  EXPECT_EQ(&Manager(), manager);
}

TEST_F(TouchTest, AutoEnabledOnStartSwitchesInputOnAtAwake) {
  auto& go = hr::GameObject::Create("Auto");
  // Holds Awake back until the field below is set; on an active object it would run inside
  // AddComponent.
  go.SetActive(false);
  auto& h = go.AddComponent<TouchInputHandler>();
  h.autoEnabledOnStart = true;
  EXPECT_FALSE(h.IsInputActive());
  go.SetActive(true);
  EXPECT_TRUE(h.IsInputActive());
}

TEST_F(TouchTest, ManagerReadBeforeAnyHandlerTakesTheFirstHandlersSettings) {
  // This read creates the manager. The handler's Awake later puts its settings into that same
  // object, so a reference taken early stays valid.
  TouchManager& early = TouchInputHandler::TOUCH_MANAGER();
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "before any TouchInputHandler"));
  TouchManagerSettings s;
  s.MaxSimultaneousTouch = 3;
  s.TapTreshold = 0.5f;
  auto& go = hr::GameObject::Create("Input");
  go.SetActive(false);
  auto& h = go.AddComponent<TouchInputHandler>();
  *h.Settings = s;
  go.SetActive(true);
  EXPECT_EQ(&TouchInputHandler::TOUCH_MANAGER(), &early);
  EXPECT_EQ(early.SlotCount(), 3);
  EXPECT_EQ(early.Settings().TapTreshold, 0.5f);
}

TEST_F(TouchTest, CursorModeOnlyWhenEnabled) {
  TouchInputHandler::SetCursorMode(TouchInputHandler::CursorMode::NAV3D);
  EXPECT_FALSE(TouchInputHandler::CursorLocked());
  TouchInputHandler::USE_CURSOR_MODE = true;
  TouchInputHandler::SetCursorMode(TouchInputHandler::CursorMode::NAV3D);
  EXPECT_TRUE(TouchInputHandler::CursorLocked());
  TouchInputHandler::SetCursorMode(TouchInputHandler::CursorMode::MENU);
  EXPECT_FALSE(TouchInputHandler::CursorLocked());
  // The flag is static and would otherwise carry over into later tests.
  TouchInputHandler::USE_CURSOR_MODE = false;
}

// A consumer recording what reaches it through the base class.
class RecordingInput : public BaseTouchInput {
 public:
  // Must be set before the first gesture arrives, as the callbacks write through it.
  std::vector<std::string>* out = nullptr;
  void OnDown(const FingerTouch&) override { out->push_back("OnDown"); }
  // Left empty so that per-frame calls don't fill the list.
  void OnHeld(const FingerTouch&) override {}
  void OnUp(const FingerTouch&) override { out->push_back("OnUp"); }
  void OnTap(const FingerTouch&) override { out->push_back("OnTap"); }
  void OnSwipe(const SwipeInfo&) override { out->push_back("OnSwipe"); }
};

TEST_F(TouchTest, BaseTouchInputSeesTapThenUpThenSwipeWhileEnabled) {
  MakeHandler();
  std::vector<std::string> seen;
  auto& go = hr::GameObject::Create("Consumer");
  go.SetActive(false);
  auto& input = go.AddComponent<RecordingInput>();
  input.out = &seen;
  go.SetActive(true);
  // One held frame of 1/60 s is short enough for a tap and 600 px is long enough for a swipe, so a
  // single drag yields both.
  Drag({100, 960}, {700, 960}, {700, 960});
  EXPECT_THAT(seen, ElementsAre("OnDown", "OnTap", "OnUp", "OnSwipe"));
  seen.clear();
  input.SetEnabled(false);
  Drag({100, 960}, {700, 960}, {700, 960});
  EXPECT_TRUE(seen.empty());
}

}  // namespace
}  // namespace CorvaneTools::TouchInput::test
