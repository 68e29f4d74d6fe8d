// The level flow's public steps and scene loads, for event lists in content: a button calls them
// through the shared asset assets/resources/Flow.json, as in
//   "onClick": [{"target": {"asset": "Flow"}, "method": "ReloadGame"}]
// Each step runs the flow's own command, with the command's guards (a second reload while one is
// under way, a success after the level ended, ... are refused as they are from code).
#pragma once

#include <string>

#include "engine/assets/Asset.h"

namespace Game {

class FlowSteps : public hr::Asset {
 public:
  // Covers the screen with the wipe (when `cover`, the default) and starts the game again with the
  // level to load.
  void ReloadGame(bool cover);
  // Quits the level behind the wipe and enters it again.
  void RetryLevel();
  // Unloads the level scene behind the wipe.
  void QuitLevel();
  void LevelSuccess();
  void LevelFail();

  // Scenes of the build list by name (a name outside it is refused and logged by the scene manager).
  void LoadScene(const std::string& name);
  void LoadSceneAdditive(const std::string& name);
  void UnloadScene(const std::string& name);
};

}  // namespace Game
