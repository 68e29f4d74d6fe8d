/*
 * Turns level, world and part numbers into event names and sends each event straight to the
 * current game-analytics service. Levels are made on demand and own their parts, and the event
 * calls return their object so that they can be chained. Starting a level or part stores the
 * session clock's reading, and completing or failing it reports the time since, so the start has
 * to come first. The clock adds up capped frame spans, and a process reset drops the levels.
 */
#include "services/analytics/VelmoAnalytics.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/ProcessState.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/NumberFormat.h"
#include "engine/reflect/Reflect.h"
#include "services/outside/OutsideServices.h"

HR_REFLECT(CorvaneTools::VelmoManager::Analyticss::AnalyticsTime) { HR_BASE(hr::Behaviour); }

namespace CorvaneTools::VelmoManager {

namespace {
using Services::ProgressionStatus;
// Looks the service up for each event instead of keeping a reference, because Install or a process
// reset can replace it in between.
Services::IGameAnalytics& GA() { return Services::Current::GameAnalytics(); }
std::string Pad4(int64_t v) { return hr::NumberFormat::Format(v, "0000"); }
[[maybe_unused]] const bool kReset =
    hr::OnProcessReset("CorvaneTools::VelmoManager::Analytics", [] { Analytics::ResetStatics(); });
}  // namespace

AnalyticsTime::~AnalyticsTime() = default;

// Without this first reading, the first Update would measure from 0, giving a huge LastFrameSpan
// and a full second of playtime.
void AnalyticsTime::Start() { previous_ = hr::UnixTimeNow(); }

void AnalyticsTime::Update() {
  const double now = hr::UnixTimeNow();
  // A system clock set back gives a negative difference, which counts as 0, so the session time
  // never runs backwards.
  lastSpan_ = static_cast<float>(std::max(0.0, now - previous_));
  previous_ = now;
  // Only the sum is capped: after 90 seconds suspended it grows by 1, while LastFrameSpan reports
  // 90.
  sessionPlaytime_ += std::min(lastSpan_, kMaxFrameSpan);
}

float AnalyticsTime::Playtime() {
  const AnalyticsTime* t = Instance();
  return t ? t->SessionPlaytime() : 0.0f;
}

void Analytics::CustomEvent(const std::string& eventName) { GA().DesignEvent(eventName); }
void Analytics::CustomEvent(const std::string& eventName, float eventValue) { GA().DesignEvent(eventName, eventValue); }
// Destroys the levels with their parts, so references from GetLevel or GetStep must not be kept
// across a reset.
void Analytics::ResetStatics() { levels_.clear(); }

LevelEvent& Analytics::GetLevel(int32_t index, const std::string& id) {
  // The id counts only on the call that creates the level; for an index already present it is
  // ignored.
  auto& slot = levels_[index];
  if (!slot) slot = std::make_unique<LevelEvent>(index, id);
  return *slot;
}

// Level 12 with id "boss" gets "Level_0012" and "LvlId_boss". The index is declared before
// indexAndWorld, so it is ready to be copied, and names stay complete when no world is set.
LevelEvent::LevelEvent(int32_t levelIndex, const std::string& levelId)
    : index("Level_" + Pad4(levelIndex)), indexAndWorld(index) {
  if (!levelId.empty()) {
    id = "LvlId_" + levelId;
    hasId = true;
  }
}

LevelEvent& LevelEvent::SetWorld(int32_t w) {
  world = "World_" + Pad4(w);
  // Built from the bare index, so a second call replaces the world instead of adding one:
  // "Level_0012:World_0003".
  indexAndWorld = index + ":" + world;
  hasWorld = true;
  return *this;
}

StepEvent& LevelEvent::GetStep(int32_t s) {
  auto& slot = steps_[s];
  if (!slot) slot = std::make_unique<StepEvent>(*this, s);
  return *slot;
}

LevelEvent& LevelEvent::ProgressionStart() {
  GA().ProgressionEvent(ProgressionStatus::Start, index);
  if (hasId) GA().ProgressionEvent(ProgressionStatus::Start, id);
  sessionPlaytimeStart = AnalyticsTime::Playtime();
  return *this;
}

// With an id, the outcome is sent twice, but the time only once, under the index. Started at 30 s
// and ended at 75.5 s, it reports 45.5; without a start it reports the whole session time so far.
void LevelEvent::Progress(int status) {
  const auto s = static_cast<ProgressionStatus>(status);
  GA().ProgressionEvent(s, index);
  if (hasId) GA().ProgressionEvent(s, id);
  GA().DesignEvent("Time:" + index, AnalyticsTime::Playtime() - sessionPlaytimeStart);
}

LevelEvent& LevelEvent::ProgressionComplete() {
  Progress(static_cast<int>(ProgressionStatus::Complete));
  return *this;
}
LevelEvent& LevelEvent::ProgressionFailed() {
  Progress(static_cast<int>(ProgressionStatus::Fail));
  return *this;
}
LevelEvent& LevelEvent::Reset() {
  GA().DesignEvent("Reset:" + index);
  return *this;
}
LevelEvent& LevelEvent::Skip() {
  GA().DesignEvent("Skip:" + index);
  return *this;
}
LevelEvent& LevelEvent::CustomEvent(const std::string& name) {
  GA().DesignEvent(index + ":" + name);
  return *this;
}
LevelEvent& LevelEvent::CustomEvent(const std::string& name, float value) {
  GA().DesignEvent(index + ":" + name, value);
  return *this;
}
LevelEvent& LevelEvent::Money(float value, float valueInWallet) {
  GA().DesignEvent("ClaimableMoney:" + indexAndWorld, value);
  GA().DesignEvent("TotalMoney:" + indexAndWorld, valueInWallet);
  return *this;
}
LevelEvent& LevelEvent::Score(float v) {
  GA().DesignEvent("Score:" + indexAndWorld, v);
  return *this;
}
LevelEvent& LevelEvent::Progression(float v) {
  GA().DesignEvent("Progression:" + indexAndWorld, v);
  return *this;
}
LevelEvent& LevelEvent::PlayerPerformance(const std::string& name, std::variant<int64_t, float, std::string> v) {
  // The value becomes the last part of the event name, so it must be text. A float goes through
  // fmt for its short form: 0.5 gives "0.5", where std::to_string would give "0.500000".
  const std::string text = std::visit(
      [](const auto& x) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>)
          return x;
        else if constexpr (std::is_same_v<std::decay_t<decltype(x)>, float>)
          return fmt::format("{}", x);
        else
          return std::to_string(x);
      },
      v);
  GA().DesignEvent("PlayerPerformance:" + indexAndWorld + ":" + name + ":" + text);
  return *this;
}
LevelEvent& LevelEvent::IncrementalUpgrade(const std::string& name, int32_t level) {
  GA().DesignEvent(name + "Lvl:" + indexAndWorld + ":" + std::to_string(level));
  return *this;
}
LevelEvent& LevelEvent::IncrementalOfflineReward(float v) {
  GA().DesignEvent("OfflineReward:" + indexAndWorld, v);
  return *this;
}

// The part keeps a reference to its level, which is valid because the level owns the part.
StepEvent::StepEvent(LevelEvent& level, int32_t step) : level(level), index("Part_" + Pad4(step)) {}

StepEvent& StepEvent::ProgressionStart() {
  GA().ProgressionEvent(ProgressionStatus::Start, level.index, index);
  sessionPlaytimeStart = AnalyticsTime::Playtime();
  return *this;
}
StepEvent& StepEvent::ProgressionComplete() {
  GA().ProgressionEvent(ProgressionStatus::Complete, level.index, index);
  // Measured from the part's own start, so a level and its parts can be timed side by side.
  GA().DesignEvent("Time:" + level.index + ":" + index, AnalyticsTime::Playtime() - sessionPlaytimeStart);
  return *this;
}
StepEvent& StepEvent::ProgressionFailed() {
  GA().ProgressionEvent(ProgressionStatus::Fail, level.index, index);
  GA().DesignEvent("Time:" + level.index + ":" + index, AnalyticsTime::Playtime() - sessionPlaytimeStart);
  return *this;
}
StepEvent& StepEvent::Reset() {
  GA().DesignEvent("Reset:" + level.index + ":" + index);
  return *this;
}
StepEvent& StepEvent::Skip() {
  GA().DesignEvent("Skip:" + level.index + ":" + index);
  return *this;
}
StepEvent& StepEvent::CustomEvent(const std::string& name) {
  GA().DesignEvent(level.index + ":" + index + ":" + name);
  return *this;
}
StepEvent& StepEvent::CustomEvent(const std::string& name, float value) {
  GA().DesignEvent(level.index + ":" + index + ":" + name, value);
  return *this;
}

}  // namespace CorvaneTools::VelmoManager
