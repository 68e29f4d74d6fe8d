/*
 * Writes analytics and attribution calls as JSON lines and holds the service objects in use. Each
 * reporting method starts a line with CallLine, adds its arguments and passes it to Write, which
 * sets up the log file object on first use and appends. The accessors in Current create a local
 * service when their slot is empty. Install and the process reset replace or drop that object, so
 * a reference taken earlier must not be used afterwards.
 */
#include "services/outside/LocalServices.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "engine/core/ProcessState.h"
#include "engine/platform/Application.h"
#include "engine/platform/DateTime.h"

namespace Services {

const char* ToString(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start:
      return "Start";
    case ProgressionStatus::Complete:
      return "Complete";
    case ProgressionStatus::Fail:
      return "Fail";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "Undefined";
}
const char* ToString(AdAction action) { return action == AdAction::Show ? "Show" : "Undefined"; }
const char* ToString(AdType type) {
  switch (type) {
    case AdType::Interstitial:
      return "Interstitial";
    case AdType::RewardedVideo:
      return "RewardedVideo";
    case AdType::Banner:
      return "Banner";
  }
  return "Undefined";
}

nlohmann::ordered_json CallLine(const char* call) {
  const auto ms = static_cast<int64_t>(std::floor(hr::UnixTimeNow() * 1000.0));
  // Rounds down for times before 1970 too: -1 ms gives second -1 and 999 ms, where plain division
  // would give second 0 and -1 ms.
  const int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  const std::chrono::sys_seconds t{std::chrono::seconds{seconds}};
  // The ordered JSON type keeps insertion order, so time and call come first and the arguments
  // follow as they are added.
  nlohmann::ordered_json line;
  line["time"] = fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", t, ms - seconds * 1000);
  line["call"] = call;
  return line;
}

namespace {
// A float as the shortest text that reads back as the same float, so 0.1f is written 0.1 and the
// same value always gives the same bytes. Not-a-number and the infinities have no JSON number.
nlohmann::ordered_json FloatValue(float v) {
  // Written as text such as "nan", because the JSON library would write a non-finite number as
  // null.
  if (!std::isfinite(v)) return fmt::format("{}", v);
  // Goes through text because widening 0.1f directly to double would be written as
  // 0.10000000149011612.
  return std::stod(fmt::format("{}", v));
}

std::unique_ptr<JsonLinesFile>& FileFor(std::unique_ptr<JsonLinesFile>& file,
                                        const std::optional<std::filesystem::path>& dataDir, const char* name) {
  // The path is settled when the object is made; later calls ignore the folder and name passed in.
  if (!file) file = std::make_unique<JsonLinesFile>(dataDir.value_or(hr::Application::PersistentDataPath()) / name);
  return file;
}
}  // namespace

LocalGameAnalytics::LocalGameAnalytics(std::optional<std::filesystem::path> dataDir) : dataDir_(std::move(dataDir)) {}

void LocalGameAnalytics::Write(const nlohmann::ordered_json& line) {
  // The result of Append is dropped, so a failed write does not reach the caller.
  FileFor(file_, dataDir_, kGameAnalyticsLog)->Append(line);
}

void LocalGameAnalytics::Initialize() {
  // Set before writing, so the request counts even if the line cannot be written.
  initializeRequested_ = true;
  Write(CallLine("initialize"));
}

void LocalGameAnalytics::DesignEvent(const std::string& name) {
  auto line = CallLine("designEvent");
  line["name"] = name;
  Write(line);
}

void LocalGameAnalytics::DesignEvent(const std::string& name, float value) {
  auto line = CallLine("designEvent");
  line["name"] = name;
  line["value"] = FloatValue(value);
  Write(line);
}

void LocalGameAnalytics::ProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                          const std::string& progression02, std::optional<int32_t> score) {
  auto line = CallLine("progressionEvent");
  line["status"] = ToString(status);
  line["progression01"] = progression01;
  if (!progression02.empty()) line["progression02"] = progression02;
  // Tests whether a score was given, not its value, so a score of 0 is still written.
  if (score) line["score"] = *score;
  Write(line);
}

void LocalGameAnalytics::AdEvent(AdAction action, AdType type, const std::string& network,
                                 const std::string& placement) {
  auto line = CallLine("adEvent");
  line["action"] = ToString(action);
  line["adType"] = ToString(type);
  line["network"] = network;
  line["placement"] = placement;
  Write(line);
}

LocalAttribution::LocalAttribution(std::optional<std::filesystem::path> dataDir) : dataDir_(std::move(dataDir)) {}

void LocalAttribution::Write(const nlohmann::ordered_json& line) {
  FileFor(file_, dataDir_, kAttributionLog)->Append(line);
}

void LocalAttribution::Initialize(const std::string& appKey, const std::string& appId) {
  auto line = CallLine("initialize");
  line["appKeySet"] = !appKey.empty();
  line["appId"] = appId;
  Write(line);
}

void LocalAttribution::Start() {
  // From here on IsStopped returns false; nothing sets it back.
  started_ = true;
  Write(CallLine("start"));
}

void LocalAttribution::SendEvent(const std::string& name, const std::map<std::string, std::string>& parameters) {
  auto line = CallLine("event");
  line["name"] = name;
  // Made an object explicitly so that an event without parameters is written with {} and not null.
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& [k, v] : parameters) params[k] = v;  // a std::map: sorted, so always the same order
  line["parameters"] = std::move(params);
  Write(line);
}

void LocalSocialPlatform::Initialize(std::function<void()> onInitialized) {
  // Set before the callback, which runs inside this call and may already ask IsInitialized.
  initialized_ = true;
  // An empty std::function would throw if called.
  if (onInitialized) onInitialized();
}

namespace Current {
namespace {
std::unique_ptr<IGameAnalytics> gameAnalytics;
std::unique_ptr<IAttribution> attribution;
std::unique_ptr<ISocialPlatform> socialPlatform;
// Destroying the local services also closes their log files; the next accessor call creates new
// ones with their flags cleared.
[[maybe_unused]] const bool kReset = hr::OnProcessReset("Services::Current", [] {
  gameAnalytics.reset();
  attribution.reset();
  socialPlatform.reset();
});
}  // namespace

// Created on first use, so a service installed before that means no local one is made.
IGameAnalytics& GameAnalytics() {
  if (!gameAnalytics) gameAnalytics = std::make_unique<LocalGameAnalytics>();
  return *gameAnalytics;
}
IAttribution& Attribution() {
  if (!attribution) attribution = std::make_unique<LocalAttribution>();
  return *attribution;
}
ISocialPlatform& SocialPlatform() {
  if (!socialPlatform) socialPlatform = std::make_unique<LocalSocialPlatform>();
  return *socialPlatform;
}
// Takes ownership and destroys the previous service. Installing null empties the slot, and the
// next GameAnalytics call then creates a local service again.
void Install(std::unique_ptr<IGameAnalytics> service) { gameAnalytics = std::move(service); }
void Install(std::unique_ptr<IAttribution> service) { attribution = std::move(service); }
void Install(std::unique_ptr<ISocialPlatform> service) { socialPlatform = std::move(service); }
}  // namespace Current

}  // namespace Services
