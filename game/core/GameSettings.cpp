/*
 * Registers the settings class and its four data fields for reflection.
 */
#include "game/core/GameSettings.h"

#include "engine/reflect/Reflect.h"

GameSettings::~GameSettings() = default;

HR_REFLECT(GameSettings) {
  HR_FIELD(LevelCount);
  HR_FIELD(loopStartLevelIndex);
  HR_FIELD(groundLayer);
  HR_FIELD(obstacleLayer);
}
