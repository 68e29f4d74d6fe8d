// Stand-ins for the outside services that a developer can watch: the game-analytics and attribution
// stand-ins append every call, with its arguments, as one JSON line to a file in the data folder
// (services/game-analytics.jsonl, services/attribution.jsonl); the social platform is initialised
// and active at once. Each line starts with its wall-clock "time"; everything after it depends only
// on the calls, so two runs that make the same calls write the same lines but for that field.
// Keys are never written: the attribution line says only whether one was given.
#pragma once

#include <filesystem>
#include <optional>

#include "services/outside/JsonLinesFile.h"
#include "services/outside/OutsideServices.h"

namespace Services {

// The stand-ins' files, below the data folder.
inline constexpr const char* kGameAnalyticsLog = "services/game-analytics.jsonl";
inline constexpr const char* kAttributionLog = "services/attribution.jsonl";

// A line's start: {"time": "2026-12-24T18:30:00.123Z", "call": call}.
nlohmann::ordered_json CallLine(const char* call);

class LocalGameAnalytics : public IGameAnalytics {
 public:
  // The file below `dataDir`; without one, below the data folder when first written.
  explicit LocalGameAnalytics(std::optional<std::filesystem::path> dataDir = {});
  void Initialize() override;
  bool InitializeRequested() const override { return initializeRequested_; }
  void DesignEvent(const std::string& name) override;
  void DesignEvent(const std::string& name, float value) override;
  void ProgressionEvent(ProgressionStatus status, const std::string& progression01, const std::string& progression02,
                        std::optional<int32_t> score) override;
  void AdEvent(AdAction action, AdType type, const std::string& network, const std::string& placement) override;

 private:
  void Write(const nlohmann::ordered_json& line);
  std::optional<std::filesystem::path> dataDir_;
  std::unique_ptr<JsonLinesFile> file_;
  bool initializeRequested_ = false;
};

class LocalAttribution : public IAttribution {
 public:
  explicit LocalAttribution(std::optional<std::filesystem::path> dataDir = {});
  void Initialize(const std::string& appKey, const std::string& appId) override;
  void Start() override;
  bool IsStopped() const override { return !started_; }
  void SendEvent(const std::string& name, const std::map<std::string, std::string>& parameters) override;

 private:
  void Write(const nlohmann::ordered_json& line);
  std::optional<std::filesystem::path> dataDir_;
  std::unique_ptr<JsonLinesFile> file_;
  bool started_ = false;
};

class LocalSocialPlatform : public ISocialPlatform {
 public:
  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::function<void()> onInitialized) override;
  void ActivateApp() override { activated_ = true; }
  bool Activated() const { return activated_; }

 private:
  bool initialized_ = false;
  bool activated_ = false;
};

}  // namespace Services
