/*
 * Maps a global event to the spelling of its enumerator; the results are string literals, so
 * callers may keep the pointer and must not free it.
 */
#include "game/core/EGlobal.h"

const char* ToString(EGlobal e) {
  switch (e) {
    case EGlobal::AppStart:
      return "AppStart";
    case EGlobal::GameReady:
      return "GameReady";
    case EGlobal::AppFirstLaunch:
      return "AppFirstLaunch";
    case EGlobal::EnterLevel:
      return "EnterLevel";
    case EGlobal::StartLevel:
      return "StartLevel";
    case EGlobal::ReadyToPlay:
      return "ReadyToPlay";
    case EGlobal::StartPlaying:
      return "StartPlaying";
    case EGlobal::EndLevel:
      return "EndLevel";
    case EGlobal::LevelSuccess:
      return "LevelSuccess";
    case EGlobal::LevelFail:
      return "LevelFail";
    case EGlobal::CameraBlockShake:
      return "CameraBlockShake";
    case EGlobal::ScorePoint:
      return "ScorePoint";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "?";
}
