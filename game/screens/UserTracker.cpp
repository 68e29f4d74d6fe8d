#include "game/screens/UserTracker.h"

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/screens/GameSave.h"

HR_REFLECT(UserTracker) { HR_BASE(hr::Behaviour); }

namespace {
double SecondsSince(const hr::DateTime& d) {
  return static_cast<double>(hr::DateTime::Now().ToUnixSeconds() - d.ToUnixSeconds());
}
}  // namespace

void UserTracker::Awake() {
  Singleton::Awake();
  SessionStartDate = lastActiveDate = lastInactiveDate = hr::DateTime::Now();
}

double UserTracker::SessionDuration() const { return SecondsSince(SessionStartDate); }
double UserTracker::ActivityDuration() const { return isUserActive_ ? SecondsSince(lastActiveDate) : 0; }
double UserTracker::InactivityDuration() const { return isUserActive_ ? 0 : SecondsSince(lastInactiveDate); }

void UserTracker::SetActive(bool active) {
  isUserActive_ = active;
  (active ? lastActiveDate : lastInactiveDate) = hr::DateTime::Now();
  OnUserActivityChange.Invoke(active);
}

void UserTracker::SaveLastTimePlayed() {
  UserSave* save = GameSave::GetUserSave();
  save->LastTimePlayed.Set(hr::DateTime::Now());
  save->Save();
  hr::Log::Info("save with last time played = " + save->LastTimePlayed.sDate);
}

void UserTracker::OnApplicationFocus(bool focused) { SetActive(focused); }

void UserTracker::OnApplicationPause(bool paused) {
  SetActive(!paused);
  if (paused) SaveLastTimePlayed();
}

void UserTracker::OnApplicationQuit() {
  Singleton::OnApplicationQuit();
  SaveLastTimePlayed();
  OnPlayerQuitApp.Invoke();
}
