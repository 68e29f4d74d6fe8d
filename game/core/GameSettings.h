// The game's settings asset, loaded from the resource "GameSettings" before the first scene.
#pragma once

#include <cstdint>

#include "toolkit/core/SingletonScriptableObject.h"

class GameSettings : public CorvaneTools::Core::SingletonScriptableObject<GameSettings> {
 public:
  static constexpr CorvaneTools::Core::SingletonScriptableObjectAttribute singletonScriptableObjectAttribute{
      "GameSettings"};

  int32_t LevelCount = 0;
  int32_t loopStartLevelIndex = 3;
  int32_t groundLayer = 10;
  int32_t obstacleLayer = 11;

  // Defined beside the type registration, so linking the class links its registration too.
  ~GameSettings() override;
};
