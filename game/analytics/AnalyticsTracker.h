// The game's own analytics: level progression (start, success, fail with the level's duration),
// every shot, every money-shot attempt and the game score, as custom events through the SDK. It
// lives in Main and binds to the global events; the platforms, the money-shot round and the
// success command call it.
#pragma once

#include <string>

#include "game/core/Shot.h"
#include "toolkit/core/Singleton.h"

class LevelLink;
namespace Corvane::VelmoSDK::Analytics {
class ILevel;
}

class AnalyticsTracker : public CorvaneTools::Core::Singleton<AnalyticsTracker> {
 public:
  using SingletonAttribute = CorvaneTools::Core::SingletonAttribute;
  static constexpr SingletonAttribute singletonAttribute{
      SingletonAttribute::DontDestroyOnLoadMode::Enable, SingletonAttribute::MultipleInstanceMode::Ignore,
      SingletonAttribute::AutoCreateMode::Disable, SingletonAttribute::DestroyMode::GameObject};

  static constexpr const char* progressionTag = "custom_progression_level";
  static constexpr const char* scoreCustomTag = "custom_shoot";
  static constexpr const char* scoreEndgameCustomTag = "custom_endgameShoot";

  Corvane::VelmoSDK::Analytics::ILevel* CurrentAnalyticsLevel = nullptr;
  float _startTime = 0;
  float _stopTime = 0;  // 0: not stopped

  void Start() override;
  void OnDestroy() override;

  void OnLevelStart();
  void OnLevelSuccess();
  void OnLevelFail();
  void StartTimer();
  void StopTimer();
  float GetCurrentLevelTime() const;
  float GetLevelDuration();
  void SendGameScore(const LevelLink& levelController);
  void SendShootEvent(ShotPtr shot);
  void SendEndgameShootEvent(ShotPtr shot);

  // The record's numbers at the moment of use, as the events write them.
  static std::string currentLevelIDIndex();
  static std::string currentCumulatedLevelIndex();
  static std::string currentRoundIndex();
  // "0000": at least four digits; "0": rounded to a whole number, halves away from zero.
  static std::string Format0000(int64_t value);
  static std::string Format0(double value);

  ~AnalyticsTracker() override;

 private:
  void Send(const std::string& text);
  bool bound_ = false;
};
