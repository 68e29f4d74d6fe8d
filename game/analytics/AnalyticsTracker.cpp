/*
 * Turns the global level events into colon-separated custom event texts and sends them through the
 * SDK. Start binds the handlers and OnDestroy takes them off again. StartPlaying both resets the
 * timer and opens the level's progression, EndLevel stops the timer, and the success and fail
 * handlers close the progression with the measured duration. Shots and scores are sent by direct
 * calls instead, and all texts take their level numbers from the user's save at the moment of
 * sending.
 */
#include "game/analytics/AnalyticsTracker.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/NumberFormat.h"
#include "engine/reflect/Reflect.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/core/LevelLink.h"
#include "game/screens/GameSave.h"
#include "game/screens/UserSave.h"
#include "services/sdk/CorvaneInternal.h"
#include "services/sdk/CorvaneSDK.h"
#include "services/sdk/InternalAnalytics.h"

HR_REFLECT(AnalyticsTracker) { HR_BASE(hr::Behaviour); }

AnalyticsTracker::~AnalyticsTracker() = default;

namespace {
using Action = EventDispatcher::Action;
// May be null; the callers then count from 0.
const UserSave* Record() { return GameSave::GetUserSave(); }
}  // namespace

void AnalyticsTracker::Start() {
  // A second Start would bind every handler twice and so send each event twice.
  if (bound_) return;
  bound_ = true;
  EventDispatcher::Bind(EGlobal::StartPlaying, Action(this, &AnalyticsTracker::StartTimer));
  EventDispatcher::Bind(EGlobal::EndLevel, Action(this, &AnalyticsTracker::StopTimer));
  EventDispatcher::Bind(EGlobal::StartPlaying, Action(this, &AnalyticsTracker::OnLevelStart));
  EventDispatcher::Bind(EGlobal::LevelSuccess, Action(this, &AnalyticsTracker::OnLevelSuccess));
  EventDispatcher::Bind(EGlobal::LevelFail, Action(this, &AnalyticsTracker::OnLevelFail));
}

void AnalyticsTracker::OnDestroy() {
  Singleton::OnDestroy();
  // An instance that never got through Start has nothing to unbind. The actions below are built
  // anew from the same object and methods, so this list must mirror the one in Start.
  if (!bound_) return;
  bound_ = false;
  EventDispatcher::UnBind(EGlobal::StartPlaying, Action(this, &AnalyticsTracker::StartTimer));
  EventDispatcher::UnBind(EGlobal::EndLevel, Action(this, &AnalyticsTracker::StopTimer));
  EventDispatcher::UnBind(EGlobal::StartPlaying, Action(this, &AnalyticsTracker::OnLevelStart));
  EventDispatcher::UnBind(EGlobal::LevelSuccess, Action(this, &AnalyticsTracker::OnLevelSuccess));
  EventDispatcher::UnBind(EGlobal::LevelFail, Action(this, &AnalyticsTracker::OnLevelFail));
}

std::string AnalyticsTracker::Format0000(int64_t value) { return hr::NumberFormat::Format(value, "0000"); }
std::string AnalyticsTracker::Format0(double value) { return hr::NumberFormat::Format(value, "0"); }

std::string AnalyticsTracker::currentLevelIDIndex() {
  const UserSave* r = Record();
  // The number sent is one-based: LastLevel 0 gives "0001", and so does a missing record. Widening
  // before the addition keeps a 32-bit value from overflowing.
  return Format0000(static_cast<int64_t>(r ? r->LastLevel : 0) + 1);
}
std::string AnalyticsTracker::currentCumulatedLevelIndex() {
  const UserSave* r = Record();
  return Format0000(static_cast<int64_t>(r ? r->CumulatedLevel() : 0) + 1);
}
std::string AnalyticsTracker::currentRoundIndex() {
  const UserSave* r = Record();
  return Format0000(static_cast<int64_t>(r ? r->Round : 0) + 1);
}

void AnalyticsTracker::Send(const std::string& text) {
  // The text goes to one of the two, the internal analytics serving only when the SDK has none to
  // offer; it is logged either way.
  if (auto* sdk = Corvane::VelmoSDK::CorvaneSDK::Analytics())
    sdk->CustomEvent(text);
  else
    Corvane::Internal::CorvaneInternal::Analytics().CustomEvent(text);
  hr::Log::Info(text);
}

void AnalyticsTracker::StartTimer() {
  // Clearing the stop time matters as much as setting the start: a value left from the previous
  // level would be taken as this level's end.
  _stopTime = 0;
  _startTime = hr::Time::GetTime();
}
void AnalyticsTracker::StopTimer() { _stopTime = hr::Time::GetTime(); }
// Ignores the stop time, so it keeps growing after StopTimer.
float AnalyticsTracker::GetCurrentLevelTime() const { return hr::Time::GetTime() - _startTime; }
float AnalyticsTracker::GetLevelDuration() {
  // If the timer still runs, the first call stops it, so later calls agree. Started at 10 and
  // first asked at 25, it returns 15, and still 15 when asked at 30.
  if (_stopTime == 0) _stopTime = hr::Time::GetTime();
  return _stopTime - _startTime;
}

void AnalyticsTracker::OnLevelStart() {
  const UserSave* r = Record();
  // The level is looked up by the zero-based count, while the text below is one-based: a count of
  // 4 is looked up as 4 and sent as "0005".
  CurrentAnalyticsLevel = &Corvane::VelmoSDK::Analytics::AnalyticsManager::GetLevel(r ? r->CumulatedLevel() : 0);
  CurrentAnalyticsLevel->ProgressionStart();
  Send(std::string(progressionTag) + ":start:" + currentLevelIDIndex() + ":" + currentCumulatedLevelIndex());
}

void AnalyticsTracker::OnLevelSuccess() {
  // Without a level start before it there is no progression to close, and nothing is sent.
  if (!CurrentAnalyticsLevel) return;
  CurrentAnalyticsLevel->ProgressionComplete();
  // The duration is sent in hundredths of a second: 12.34 s becomes "1234".
  Send(std::string(progressionTag) + ":success:" + currentLevelIDIndex() + ":" + currentCumulatedLevelIndex() + ":" +
       Format0(static_cast<double>(GetLevelDuration()) * 100.0));
}

void AnalyticsTracker::OnLevelFail() {
  if (!CurrentAnalyticsLevel) return;
  CurrentAnalyticsLevel->ProgressionFailed();
  Send(std::string(progressionTag) + ":fail:" + currentLevelIDIndex() + ":" + currentCumulatedLevelIndex() + ":" +
       Format0(static_cast<double>(GetLevelDuration()) * 100.0));
}

void AnalyticsTracker::SendGameScore(const LevelLink& lc) {
  Send("custom_gameScore:" + currentLevelIDIndex() + ":" + currentCumulatedLevelIndex() + ":" +
       Format0(lc.ScorePoints()) + "." + Format0(static_cast<double>(lc.ScoreRatio()) * 100.0) + "." +
       Format0(lc.MoneyShotAttemptsCount()) + "." + Format0(static_cast<double>(lc.ScoredMoneyShotSpots().size())));
}

void AnalyticsTracker::SendShootEvent(ShotPtr shot) {
  if (!shot) return;
  // The last field is the running game time in hundredths of a second, not the time since the
  // level started.
  Send(std::string(scoreCustomTag) + ":" + currentLevelIDIndex() + ":" + currentCumulatedLevelIndex() + ":" +
       ShootResult::Name(shot->result.result) + ":" + Format0(hr::Time::TimeAsDouble() * 100.0));
}

void AnalyticsTracker::SendEndgameShootEvent(ShotPtr shot) {
  if (!shot) return;
  const LevelLink* level = LevelLink::Current();
  // With no current level the distance is sent as 0.
  const float distance = level ? level->MoneyShotSpotDistance(*shot) : 0.0f;
  Send(std::string(scoreEndgameCustomTag) + ":" + currentLevelIDIndex() + ":" + currentCumulatedLevelIndex() + ":" +
       ShootResult::Name(shot->result.result) + "." + Format0(distance));
}
