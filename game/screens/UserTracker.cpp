/*
 * Turns the application's focus, pause and quit callbacks into an active flag, time stamps and a
 * saved record. Focus and pause both go through SetActive, which stamps the moment and tells the
 * listeners; pausing and quitting also save.
 */
#include "game/screens/UserTracker.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/screens/GameSave.h"

HR_REFLECT(UserTracker) { HR_BASE(hr::Behaviour); }

namespace {
double SecondsSince(double unixTime) { return hr::UnixTimeNow() - unixTime; }
}  // namespace

void UserTracker::Awake() {
  Singleton::Awake();
  // All three moments start equal and the flag starts false, so until the first focus or pause
  // callback the time since Awake counts as inactivity.
  SessionStartDate = lastActiveDate = lastInactiveDate = hr::DateTime::Now();
  sessionStartTime_ = lastActiveTime_ = lastInactiveTime_ = hr::UnixTimeNow();
}

double UserTracker::SessionDuration() const { return SecondsSince(sessionStartTime_); }
double UserTracker::ActivityDuration() const { return isUserActive_ ? SecondsSince(lastActiveTime_) : 0; }
double UserTracker::InactivityDuration() const { return isUserActive_ ? 0 : SecondsSince(lastInactiveTime_); }

// A repeated value is not filtered out: it stamps the moment again, which restarts the running
// duration, and raises the event again. The state is set before the event, so listeners read the
// new one.
void UserTracker::SetActive(bool active) {
  isUserActive_ = active;
  (active ? lastActiveDate : lastInactiveDate) = hr::DateTime::Now();
  (active ? lastActiveTime_ : lastInactiveTime_) = hr::UnixTimeNow();
  OnUserActivityChange.Invoke(active);
}

void UserTracker::SaveLastTimePlayed() {
  UserSave* save = GameSave::GetUserSave();
  save->LastTimePlayed.Set(hr::DateTime::Now());
  // The line says the record was saved, so a failed save (already logged) does not print it.
  if (save->Save()) hr::Log::Info("save with last time played = " + save->LastTimePlayed.sDate);
}

void UserTracker::OnApplicationFocus(bool focused) { SetActive(focused); }

void UserTracker::OnApplicationPause(bool paused) {
  SetActive(!paused);
  if (paused) SaveLastTimePlayed();
}

void UserTracker::OnApplicationQuit() {
  Singleton::OnApplicationQuit();
  // Saved before the event is raised, so what listeners change in the record is not part of this
  // save.
  SaveLastTimePlayed();
  OnPlayerQuitApp.Invoke();
}
