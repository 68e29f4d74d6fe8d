// The global events of a session, dispatched through EventDispatcher.
#pragma once

#include <cstdint>

enum class EGlobal : int32_t {
  AppStart = 0,
  GameReady = 1,
  AppFirstLaunch = 2,
  EnterLevel = 3,
  StartLevel = 4,
  ReadyToPlay = 5,
  StartPlaying = 6,
  EndLevel = 7,
  LevelSuccess = 8,
  LevelFail = 9,
  CameraBlockShake = 10,
  ScorePoint = 11,
};

const char* ToString(EGlobal e);
