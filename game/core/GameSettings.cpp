#include "game/core/GameSettings.h"

using namespace CorvaneTools::Core;

void GameSettings::WriteJson(Json& out) const {
  JsonField::Write(out, "LevelCount", LevelCount);
  JsonField::Write(out, "loopStartLevelIndex", loopStartLevelIndex);
  JsonField::Write(out, "groundLayer", groundLayer);
  JsonField::Write(out, "obstacleLayer", obstacleLayer);
}

void GameSettings::OverwriteFromJson(const Json& in) {
  JsonField::Read(in, "LevelCount", LevelCount);
  JsonField::Read(in, "loopStartLevelIndex", loopStartLevelIndex);
  JsonField::Read(in, "groundLayer", groundLayer);
  JsonField::Read(in, "obstacleLayer", obstacleLayer);
}
