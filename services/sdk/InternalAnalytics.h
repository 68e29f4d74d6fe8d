// The SDK's analytics below its facade: one adapter per outside service behind IAnalyticsManager,
// and the internal manager that fans every call out to the adapters in order (the game-analytics
// adapter, then the attribution adapter).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace Corvane::Internal::Analytics {

// Gives the SDK one set of analytics calls and spreads each of them over the services behind it.
// AnalyticsManager owns the game-analytics adapter as a member and only refers to the attribution
// adapter, a component of a scene object; both stand in one list of interface pointers. An adapter
// overrides with an empty body what it does not pass on, so the walk needs no case per service.
// The attribution adapter joins the list in Initialize, so earlier calls reach game analytics
// alone. A new event needs a pure virtual here, an override in both adapters and a forwarding
// method in the manager.
class IAnalyticsManager {
 public:
  virtual ~IAnalyticsManager() = default;
  virtual bool IsInitialized() const = 0;
  virtual void SetIsInitialized(bool value) = 0;
  virtual void Initialize() = 0;
  // The three ad events share one argument order. All four arguments are strings, so a swapped
  // pair compiles unnoticed. An empty impressionData means that no revenue details are known.
  virtual void InterstitialShowed(const std::string& impressionData, const std::string& adUnit,
                                  const std::string& countryCode, const std::string& networkName) = 0;
  virtual void RewardVideoValidated(const std::string& impressionData, const std::string& adUnit,
                                    const std::string& countryCode, const std::string& networkName) = 0;
  virtual void BannerLoaded(const std::string& impressionData, const std::string& adUnit,
                            const std::string& countryCode, const std::string& networkName) = 0;
  virtual void InAppPurchaseMade(const std::string& item, const std::string& currency, float value) = 0;
  virtual void ApplicationInstalled() = 0;
  virtual void ApplicationSession() = 0;
  virtual void SendAttResult(const std::string& eventName) = 0;
  virtual void LevelStarted(const std::string& levelName) = 0;
  virtual void LevelPassed(const std::string& levelName, int32_t score) = 0;
  virtual void LevelFailed(const std::string& levelName, int32_t score) = 0;
  virtual void CustomEvent(const std::string& eventName) = 0;
  virtual void CustomEvent(const std::string& eventName, float eventValue) = 0;
};

// Preference keys of the install and session counters.
inline constexpr const char* kFirstLaunchKey = "FirstLaunch";
inline constexpr const char* kSessionCountKey = "SessionCount";
// Guards the whole install fan-out, whereas "FirstLaunch" guards only the game-analytics adapter's
// own event.
inline constexpr const char* kAppInstalledEventFiredKey = "AppInstalledEventFired";

// Lives inside AnalyticsManager by value, so unlike the attribution adapter it needs no scene
// object and cannot disappear before the manager does.
class GameAnalyticsAdapter : public IAnalyticsManager {
 public:
  bool IsInitialized() const override { return initialized_; }
  // Setting false makes level and custom events be dropped until the flag is raised again; it does
  // not make Initialize start the service a second time.
  void SetIsInitialized(bool value) override { initialized_ = value; }
  void Initialize() override;
  void InterstitialShowed(const std::string&, const std::string&, const std::string&, const std::string&) override;
  void RewardVideoValidated(const std::string&, const std::string&, const std::string&, const std::string&) override;
  void BannerLoaded(const std::string&, const std::string&, const std::string&, const std::string&) override;
  void InAppPurchaseMade(const std::string&, const std::string&, float) override {}
  void ApplicationInstalled() override;
  void ApplicationSession() override;
  void SendAttResult(const std::string&) override {}
  void LevelStarted(const std::string& levelName) override;
  void LevelPassed(const std::string& levelName, int32_t score) override;
  void LevelFailed(const std::string& levelName, int32_t score) override;
  void CustomEvent(const std::string& eventName) override;
  void CustomEvent(const std::string& eventName, float eventValue) override;

 private:
  bool initialized_ = false;
  // Set once and never cleared, apart from initialized_, which callers may lower.
  bool serviceInitialized_ = false;
};

// The attribution adapter, a component on the object "Appsflyer".
class AppsFlyerAdapter : public hr::Behaviour, public IAnalyticsManager {
 public:
  bool IsInitialized() const override { return initialized_; }
  void SetIsInitialized(bool value) override { initialized_ = value; }
  void Initialize() override;
  void InterstitialShowed(const std::string& impressionData, const std::string& adUnit, const std::string& countryCode,
                          const std::string& networkName) override;
  void RewardVideoValidated(const std::string& impressionData, const std::string& adUnit,
                            const std::string& countryCode, const std::string& networkName) override;
  void BannerLoaded(const std::string& impressionData, const std::string& adUnit, const std::string& countryCode,
                    const std::string& networkName) override;
  void InAppPurchaseMade(const std::string&, const std::string&, float) override {}
  void ApplicationInstalled() override;
  void ApplicationSession() override;
  void SendAttResult(const std::string& eventName) override;
  void LevelStarted(const std::string& levelName) override;
  // Level results and custom events are not passed to attribution; the empty bodies let the
  // manager call both adapters alike.
  void LevelPassed(const std::string&, int32_t) override {}
  void LevelFailed(const std::string&, int32_t) override {}
  void CustomEvent(const std::string&) override {}
  void CustomEvent(const std::string&, float) override {}
  ~AppsFlyerAdapter() override;

 private:
  // Common path of the three ad events, which differ only in eventName and placement.
  void AdRevenue(const char* eventName, const char* placement, const std::string& impressionData,
                 const std::string& adUnit, const std::string& countryCode, const std::string& networkName);
  // Reported through IsInitialized only; the events of this adapter do not test it.
  bool initialized_ = false;
};

// Must keep its address once made, because adapters_ holds a pointer to its own member
// gameAnalytics_: a copy or a move would leave the new list pointing into the old object. The
// internal state therefore holds it through a unique_ptr, which can be moved without moving the
// manager.
class AnalyticsManager {
 public:
  AnalyticsManager();
  // Adds the attribution adapter, initialises every adapter, sends the install events once per
  // device and the session event, then activates the application with the social platform.
  void Initialize();

  // This method and those below only forward to the adapters; any gating or dropping of an event
  // happens in the adapter.
  void InterstitialShowed(const std::string& impressionData, const std::string& adUnit, const std::string& countryCode,
                          const std::string& networkName);
  void RewardVideoValidated(const std::string& impressionData, const std::string& adUnit,
                            const std::string& countryCode, const std::string& networkName);
  void BannerLoaded(const std::string& impressionData, const std::string& adUnit, const std::string& countryCode,
                    const std::string& networkName);
  void InAppPurchaseMade(const std::string& item, const std::string& currency, float value);
  void ApplicationInstalled();
  void ApplicationSession();
  void SendAttResult(const std::string& eventName);
  void LevelStarted(const std::string& levelName);
  void LevelPassed(const std::string& levelName, int32_t score);
  void LevelFailed(const std::string& levelName, int32_t score);
  void CustomEvent(const std::string& eventName);
  void CustomEvent(const std::string& eventName, float eventValue);

  // The reference points into the manager and is valid only as long as the manager lives.
  GameAnalyticsAdapter& GameAnalytics() { return gameAnalytics_; }
  // The adapters in call order.
  const std::vector<IAnalyticsManager*>& Adapters() const { return adapters_; }

 private:
  // Calls f with each adapter in list order. The copied list holds plain pointers, so f must not
  // destroy an adapter that is still to be visited.
  template <class F>
  void ForEach(F&& f) {
    // A copy: an adapter's call may not change the list under the walk.
    const std::vector<IAnalyticsManager*> list = adapters_;
    for (IAnalyticsManager* a : list) f(*a);
  }
  GameAnalyticsAdapter gameAnalytics_;
  // Reads as empty once the component is gone, which is how Initialize knows that its plain
  // pointer in adapters_ must be dropped.
  hr::Ref<AppsFlyerAdapter> appsFlyer_;
  // Owns nothing: gameAnalytics_ comes first, then the attribution adapter at most once.
  std::vector<IAnalyticsManager*> adapters_;
};

}  // namespace Corvane::Internal::Analytics
