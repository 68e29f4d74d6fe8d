// Follows the application's focus and pause state, measures session and activity durations, and saves
// the user record with the time of last play when the application is paused or quits.
#pragma once

#include "engine/core/Event.h"
#include "engine/platform/DateTime.h"
#include "toolkit/core/Singleton.h"

class UserTracker : public CorvaneTools::Core::Singleton<UserTracker> {
 public:
  using Attr = CorvaneTools::Core::SingletonAttribute;
  static constexpr Attr singletonAttribute{Attr::DontDestroyOnLoadMode::Enable, Attr::MultipleInstanceMode::Ignore,
                                           Attr::AutoCreateMode::Disable, Attr::DestroyMode::GameObject};

  bool IsUserActive() const { return isUserActive_; }
  hr::Event<> OnPlayerQuitApp;
  hr::Event<bool> OnUserActivityChange;
  hr::DateTime SessionStartDate;

  // Seconds, with their fraction.
  double SessionDuration() const;
  double ActivityDuration() const;
  double InactivityDuration() const;
  hr::DateTime LastActiveDate() const { return lastActiveDate; }
  hr::DateTime LastInactiveDate() const { return lastInactiveDate; }

  void Awake() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void SetActive(bool active);
  void SaveLastTimePlayed();

  bool isUserActive_ = false;
  hr::DateTime lastActiveDate;
  hr::DateTime lastInactiveDate;
  // The same moments in Unix seconds with their fraction: the durations are finer than the dates.
  double sessionStartTime_ = 0;
  double lastActiveTime_ = 0;
  double lastInactiveTime_ = 0;
};
