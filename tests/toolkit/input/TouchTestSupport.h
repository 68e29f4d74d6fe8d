// Shared fixture for the touch tests: a headless engine with a large screen, a touch input handler
// and a recorder of every gesture callback, driven through the engine's scripted touches.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Screen.h"
#include "tests/common/TestEngine.h"
#include "toolkit/input/TouchInputHandler.h"

namespace CorvaneTools::TouchInput::test {

class TouchTest : public hr::test::EngineTest {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  TouchTest() { hr::Screen::SetSize(1080, 1920); }

  // A handler with the given settings (defaults otherwise), input on, and a recorder on the manager.
  TouchInputHandler& MakeHandler(const TouchManagerSettings& s = {}, bool active = true) {
    auto& go = hr::GameObject::Create("Input");
    auto& h = go.AddComponent<TouchInputHandler>();
    *h.Settings = s;
    if (active) h.SetActive(true);
    Record(TouchInputHandler::TOUCH_MANAGER());
    return h;
  }

  void Record(TouchManager& m) {
    m.OnTouchDown.Add([this](const FingerTouch& f) { events.push_back("down" + std::to_string(f.id)); });
    m.OnTouchUp.Add([this](const FingerTouch& f) {
      events.push_back("up" + std::to_string(f.id));
      lastUp = f;
    });
    m.OnTap.Add([this](const FingerTouch& f) { events.push_back("tap" + std::to_string(f.id)); });
    m.OnTouchUpNoDrag.Add([this](const FingerTouch&) { events.push_back("noDrag"); });
    m.OnTouchUpAfterDrag.Add([this](const FingerTouch&) { events.push_back("afterDrag"); });
    m.onSwipe.Add([this](const SwipeInfo& s) {
      events.push_back(std::string("swipe:") + ToString(s.direction));
      swipes.push_back(s);
    });
    m.OnMove.Add([this](TouchManager::TouchMoveType t) { moves.push_back(ToString(t)); });
    m.OnPinchHeld.Add([this](float d) { pinches.push_back(d); });
    m.OnTurnHeld.Add([this](float d) { turns.push_back(d); });
    m.OnTouchHeld.Add([this](const FingerTouch&) { ++heldFrames; });
  }

  hr::InputSource& Src() { return hr::InputSource::Of(*engine); }
  TouchManager& Manager() { return TouchInputHandler::TOUCH_MANAGER(); }

  // Down, `held` frames at the same spot, up: each event on its own frame.
  void Press(hr::Vector2 at, int held, float dt = kDt) {
    Src().PushDown(0, at);
    Step(1, dt);
    if (held > 0) Step(held, dt);
    Src().PushUp(0, at);
    Step(1, dt);
  }

  // Down at `from`, one move to `to`, held `extraFrames` there, released at `releaseAt`.
  void Drag(hr::Vector2 from, hr::Vector2 to, hr::Vector2 releaseAt, int extraFrames = 0, float dt = kDt) {
    Src().PushDown(0, from);
    Step(1, dt);
    Src().PushMove(0, to);
    Step(1, dt);
    if (extraFrames > 0) Step(extraFrames, dt);
    Src().PushUp(0, releaseAt);
    Step(1, dt);
  }

  bool Has(const std::string& e) const {
    for (const auto& x : events)
      if (x == e) return true;
    return false;
  }

  std::vector<std::string> events;
  std::vector<SwipeInfo> swipes;
  std::vector<std::string> moves;
  std::vector<float> pinches;
  std::vector<float> turns;
  int heldFrames = 0;
  FingerTouch lastUp;
};

}  // namespace CorvaneTools::TouchInput::test
