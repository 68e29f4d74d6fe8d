// Shared fixture for the level tests: a headless engine (process-wide state reset by EngineTest) with
// the time machine installed.
#pragma once

#include "engine/core/GameObject.h"
#include "game/core/EventDispatcher.h"
#include "game/level/CharacterController.h"
#include "game/level/Player.h"
#include "tests/common/TestEngine.h"
#include "toolkit/input/TouchInputHandler.h"
#include "toolkit/timing/TimeMachine.h"

namespace level_test {

class LevelTest : public hr::test::EngineTest {
 protected:
  // One fixed step per frame: every Step() is one step of movement.
  static constexpr float kStep = 0.02f;

  LevelTest() { TimeMachine::TimeMachine::Install(); }

  void Steps(int n) { Step(n, kStep); }

  // A character: a controller (enabled for movement unless asked otherwise) on an object at `at`.
  Game::Movement::CharacterController& MakeCharacter(hr::Vector3 at = hr::Vector3(0), bool enabled = true) {
    auto& go = hr::GameObject::Create("Character");
    go.GetTransform().SetPosition(at);
    auto& c = go.AddComponent<Game::Movement::CharacterController>();
    if (enabled) c.Enable();
    return c;
  }
};

}  // namespace level_test
