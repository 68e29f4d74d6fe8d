// A ready-made vocabulary of level, world and part events written straight to the game-analytics
// service, and the session clock they measure with (AnalyticsTime: wall-clock time, at most one
// second counted per frame, so time spent suspended barely counts).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "toolkit/core/SingletonAutoInitialize.h"

// The clock keeps the namespace its object is named after ("CorvaneTools.VelmoManager.Analyticss.
// AnalyticsTime"), which tools look for; Analytics itself is the class below.
namespace CorvaneTools::VelmoManager::Analyticss {

class AnalyticsTime : public Core::SingletonAutoInitialize<AnalyticsTime> {
 public:
  static constexpr float kMaxFrameSpan = 1;
  float SessionPlaytime() const { return sessionPlaytime_; }
  float LastFrameSpan() const { return lastSpan_; }
  void Start() override;
  void Update() override;
  // The session time so far, 0 when there is no clock object.
  static float Playtime();
  ~AnalyticsTime() override;

 private:
  double previous_ = 0;
  float lastSpan_ = 0;
  float sessionPlaytime_ = 0;
};

}  // namespace CorvaneTools::VelmoManager::Analyticss

namespace CorvaneTools::VelmoManager {

using Analyticss::AnalyticsTime;

class LevelEvent;

class StepEvent {
 public:
  StepEvent(LevelEvent& level, int32_t step);
  const std::string& Index() const { return index; }
  StepEvent& ProgressionStart();
  StepEvent& ProgressionComplete();
  StepEvent& ProgressionFailed();
  StepEvent& Reset();
  StepEvent& Skip();
  StepEvent& CustomEvent(const std::string& name);
  StepEvent& CustomEvent(const std::string& name, float value);

  LevelEvent& level;
  std::string index;
  float sessionPlaytimeStart = 0;
};

class LevelEvent {
 public:
  LevelEvent(int32_t levelIndex, const std::string& levelId);
  LevelEvent& SetWorld(int32_t w);
  StepEvent& GetStep(int32_t s);
  LevelEvent& ProgressionStart();
  LevelEvent& ProgressionComplete();
  LevelEvent& ProgressionFailed();
  LevelEvent& Reset();
  LevelEvent& Skip();
  LevelEvent& CustomEvent(const std::string& name);
  LevelEvent& CustomEvent(const std::string& name, float value);
  LevelEvent& Money(float value, float valueInWallet);
  LevelEvent& Score(float v);
  LevelEvent& Progression(float v);
  LevelEvent& PlayerPerformance(const std::string& name, std::variant<int64_t, float, std::string> v);
  LevelEvent& IncrementalUpgrade(const std::string& name, int32_t level);
  LevelEvent& IncrementalOfflineReward(float v);

  std::string index;
  std::string id;
  bool hasId = false;
  std::string world;
  std::string indexAndWorld;
  bool hasWorld = false;
  float sessionPlaytimeStart = 0;

 private:
  void Progress(int status);
  std::map<int32_t, std::unique_ptr<StepEvent>> steps_;
};

class Analytics {
 public:
  static void CustomEvent(const std::string& eventName);
  static void CustomEvent(const std::string& eventName, float eventValue);
  // The level's event, made on first use and kept for the run.
  static LevelEvent& GetLevel(int32_t index, const std::string& id = {});
  static void ResetStatics();

 private:
  static inline std::map<int32_t, std::unique_ptr<LevelEvent>> levels_;
};

}  // namespace CorvaneTools::VelmoManager
