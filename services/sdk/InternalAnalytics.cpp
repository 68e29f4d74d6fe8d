/*
 * Passes the game's analytics calls on to two services through adapters: one adapter is a member
 * of the manager, the other a component found on the scene object "Appsflyer". The manager's event
 * methods fan a call out over its adapter list, and the adapters translate it into the event names
 * and parameters of their service. Initialize has to come first, because it completes the list,
 * starts the services and then sends the install and session events. Flags and the session count
 * live in Prefs, so they carry over from one run to the next.
 */
#include "services/sdk/InternalAnalytics.h"

#include <limits>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/reflect/Reflect.h"
#include "services/outside/OutsideServices.h"
#include "services/sdk/CorvaneInternal.h"
#include "services/sdk/SdkSettings.h"

namespace Corvane::Internal::Analytics {

using Services::AdAction;
using Services::AdType;
using Services::ProgressionStatus;

// The service is started once by this adapter; a repeated call just sets initialized_ again, which
// is what lets the level and custom events below through.
void GameAnalyticsAdapter::Initialize() {
  if (!serviceInitialized_) {
    Services::Current::GameAnalytics().Initialize();
    serviceInitialized_ = true;
  }
  initialized_ = true;
}

// The impression details are dropped: this service gets the ad type with fixed "default" names,
// whatever the network reported.
void GameAnalyticsAdapter::InterstitialShowed(const std::string&, const std::string&, const std::string&,
                                              const std::string&) {
  Services::Current::GameAnalytics().AdEvent(AdAction::Show, AdType::Interstitial, "default", "default");
}
void GameAnalyticsAdapter::RewardVideoValidated(const std::string&, const std::string&, const std::string&,
                                                const std::string&) {
  Services::Current::GameAnalytics().AdEvent(AdAction::Show, AdType::RewardedVideo, "default", "default");
}
void GameAnalyticsAdapter::BannerLoaded(const std::string&, const std::string&, const std::string&,
                                        const std::string&) {
  Services::Current::GameAnalytics().AdEvent(AdAction::Show, AdType::Banner, "default", "default");
}

// A missing key reads as 1, so a fresh installation counts as a first launch. The 0 stored after
// the event keeps later runs quiet. This does not test initialized_, so it relies on the manager
// initializing the adapters first.
void GameAnalyticsAdapter::ApplicationInstalled() {
  if (hr::Prefs::GetInt(kFirstLaunchKey, 1) != 1) return;
  Services::Current::GameAnalytics().DesignEvent("FirstAppLaunch");
  hr::Prefs::SetInt(kFirstLaunchKey, 0);
  (void)hr::Prefs::Save();
}

// With nothing stored the first start sends 1 and stores it, the next sends 2, and so on.
void GameAnalyticsAdapter::ApplicationSession() {
  // Saturates rather than wraps: the count is stored and read back every start.
  const int stored = hr::Prefs::GetInt(kSessionCountKey, 0);
  // At the largest int, stored + 1 would be signed overflow, which is undefined in C++; the count
  // stays there instead.
  const int n = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;
  Services::Current::GameAnalytics().DesignEvent("AppLaunch", static_cast<float>(n));
  hr::Prefs::SetInt(kSessionCountKey, n);
  (void)hr::Prefs::Save();
}

// Events that arrive before Initialize are dropped without a log line, not queued; the same goes
// for the other level and custom events of this adapter.
void GameAnalyticsAdapter::LevelStarted(const std::string& levelName) {
  if (initialized_) Services::Current::GameAnalytics().ProgressionEvent(ProgressionStatus::Start, levelName);
}
void GameAnalyticsAdapter::LevelPassed(const std::string& levelName, int32_t score) {
  if (initialized_)
    Services::Current::GameAnalytics().ProgressionEvent(ProgressionStatus::Complete, levelName, {}, score);
}
void GameAnalyticsAdapter::LevelFailed(const std::string& levelName, int32_t score) {
  if (initialized_) Services::Current::GameAnalytics().ProgressionEvent(ProgressionStatus::Fail, levelName, {}, score);
}
void GameAnalyticsAdapter::CustomEvent(const std::string& eventName) {
  if (initialized_) Services::Current::GameAnalytics().DesignEvent(eventName);
}
void GameAnalyticsAdapter::CustomEvent(const std::string& eventName, float eventValue) {
  if (initialized_) Services::Current::GameAnalytics().DesignEvent(eventName, eventValue);
}

AppsFlyerAdapter::~AppsFlyerAdapter() = default;

// The keys come from the settings of the running platform. Asking for them fills CorvaneInternal
// if nothing has done so yet. The service gets its keys before Start.
void AppsFlyerAdapter::Initialize() {
  const PlatformConfiguration& config = CorvaneInternal::ConfigurationObject().GetConfigurationForCurrentPlatform();
  Services::Current::Attribution().Initialize(config.AppsFlyerDevKey, config.AppsFlyerAppId);
  Services::Current::Attribution().Start();
  initialized_ = true;
}

// The placement is sent in every case, the four revenue fields only when there is impression data.
// BannerLoaded("", "", "", "") therefore sends just af_placement = BANNER, with no empty revenue
// entry.
void AppsFlyerAdapter::AdRevenue(const char* eventName, const char* placement, const std::string& impressionData,
                                 const std::string& adUnit, const std::string& countryCode,
                                 const std::string& networkName) {
  std::map<std::string, std::string> params{{"af_placement", placement}};
  if (!impressionData.empty()) {
    params["af_revenue"] = impressionData;
    params["af_ad_unit_identifier"] = adUnit;
    params["af_country_code"] = countryCode;
    params["af_network_name"] = networkName;
  }
  Services::Current::Attribution().SendEvent(eventName, params);
}

void AppsFlyerAdapter::InterstitialShowed(const std::string& impressionData, const std::string& adUnit,
                                          const std::string& countryCode, const std::string& networkName) {
  AdRevenue("af_ads_watched", "INTERSTITIAL", impressionData, adUnit, countryCode, networkName);
}
void AppsFlyerAdapter::RewardVideoValidated(const std::string& impressionData, const std::string& adUnit,
                                            const std::string& countryCode, const std::string& networkName) {
  AdRevenue("af_ads_watched", "REWARD_VIDEO", impressionData, adUnit, countryCode, networkName);
}
void AppsFlyerAdapter::BannerLoaded(const std::string& impressionData, const std::string& adUnit,
                                    const std::string& countryCode, const std::string& networkName) {
  AdRevenue("af_ads_banner_watched", "BANNER", impressionData, adUnit, countryCode, networkName);
}
// Keeps no flag of its own: that this goes out once per installation rests on the key that
// AnalyticsManager::Initialize checks.
void AppsFlyerAdapter::ApplicationInstalled() {
  Services::Current::Attribution().SendEvent("af_app_install2", {{"af_install", ""}});
}
void AppsFlyerAdapter::ApplicationSession() {
  Services::Current::Attribution().SendEvent("af_app_session", {{"af_session", ""}});
}
void AppsFlyerAdapter::SendAttResult(const std::string& eventName) {
  Services::Current::Attribution().SendEvent("af_optin_att2", {{"af_value", eventName}});
}
// Sends nothing; the call is just noted in the log.
void AppsFlyerAdapter::LevelStarted(const std::string& levelName) {
  hr::Log::Infof("[AppsFlyer] LevelStarted({}) is not used by the attribution service", levelName);
}

// The list holds a plain pointer to a member, so this object must stay at its address.
// CorvaneInternal keeps it behind a unique_ptr, which allows for that.
AnalyticsManager::AnalyticsManager() { adapters_.push_back(&gameAnalytics_); }

// The order matters: the adapter list is completed, then the adapters are initialized, and only
// then are events sent.
void AnalyticsManager::Initialize() {
  if (!appsFlyer_) {
    // Looked up by name, so the object must exist by now; SDKSetup::Setup makes it before the SDK
    // object whose Awake leads here.
    hr::GameObject* go = hr::GameObject::Find("Appsflyer");
    AppsFlyerAdapter* adapter = go ? go->GetComponent<AppsFlyerAdapter>() : nullptr;
    if (adapter) {
      appsFlyer_ = hr::Ref<AppsFlyerAdapter>(adapter);
      adapters_.push_back(adapter);
    } else {
      // Not fatal: the steps below go on with gameAnalytics_ alone.
      hr::Log::Error("[Analytics] No object \"Appsflyer\" with the attribution adapter: attribution is off");
    }
  }
  // The attribution adapter is a component: one gone with its object is dropped from the list.
  if (!appsFlyer_) std::erase_if(adapters_, [this](IAnalyticsManager* a) { return a != &gameAnalytics_; });
  // Has to precede the events below, since the attribution service gets its keys and its Start in
  // here.
  ForEach([](IAnalyticsManager& a) { a.Initialize(); });
  // A missing key reads as 0, so the event goes out on the first run and the stored 1 stops it
  // later. The game analytics adapter checks a second key of its own on top of this one.
  if (hr::Prefs::GetInt(kAppInstalledEventFiredKey, 0) != 1) {
    ApplicationInstalled();
    hr::Prefs::SetInt(kAppInstalledEventFiredKey, 1);
    (void)hr::Prefs::Save();
  }
  // Not guarded: one session is counted for each call of Initialize.
  ApplicationSession();
  Services::ISocialPlatform& social = Services::Current::SocialPlatform();
  if (social.IsInitialized()) {
    social.ActivateApp();
  } else {
    // The callback captures nothing and asks for the platform again, so it holds no reference from
    // this call however late it runs. It tests IsInitialized once more because the callback itself
    // carries no result.
    social.Initialize([] {
      Services::ISocialPlatform& s = Services::Current::SocialPlatform();
      if (s.IsInitialized())
        s.ActivateApp();
      else
        hr::Log::Error("Failed to Initialize the Facebook SDK");
    });
  }
}

// Wraps a call in a lambda that runs it on the listed adapters. Arguments are captured by
// reference, so they must last until ForEach returns.
#define HR_FAN_OUT(call) ForEach([&](IAnalyticsManager& a) { a.call; })
void AnalyticsManager::InterstitialShowed(const std::string& i, const std::string& u, const std::string& c,
                                          const std::string& n) {
  HR_FAN_OUT(InterstitialShowed(i, u, c, n));
}
void AnalyticsManager::RewardVideoValidated(const std::string& i, const std::string& u, const std::string& c,
                                            const std::string& n) {
  HR_FAN_OUT(RewardVideoValidated(i, u, c, n));
}
void AnalyticsManager::BannerLoaded(const std::string& i, const std::string& u, const std::string& c,
                                    const std::string& n) {
  HR_FAN_OUT(BannerLoaded(i, u, c, n));
}
void AnalyticsManager::InAppPurchaseMade(const std::string& item, const std::string& currency, float value) {
  HR_FAN_OUT(InAppPurchaseMade(item, currency, value));
}
void AnalyticsManager::ApplicationInstalled() { HR_FAN_OUT(ApplicationInstalled()); }
void AnalyticsManager::ApplicationSession() { HR_FAN_OUT(ApplicationSession()); }
void AnalyticsManager::SendAttResult(const std::string& eventName) { HR_FAN_OUT(SendAttResult(eventName)); }
void AnalyticsManager::LevelStarted(const std::string& levelName) { HR_FAN_OUT(LevelStarted(levelName)); }
void AnalyticsManager::LevelPassed(const std::string& levelName, int32_t score) {
  HR_FAN_OUT(LevelPassed(levelName, score));
}
void AnalyticsManager::LevelFailed(const std::string& levelName, int32_t score) {
  HR_FAN_OUT(LevelFailed(levelName, score));
}
void AnalyticsManager::CustomEvent(const std::string& eventName) { HR_FAN_OUT(CustomEvent(eventName)); }
void AnalyticsManager::CustomEvent(const std::string& eventName, float eventValue) {
  HR_FAN_OUT(CustomEvent(eventName, eventValue));
}
#undef HR_FAN_OUT

}  // namespace Corvane::Internal::Analytics

HR_REFLECT(Corvane::Internal::Analytics::AppsFlyerAdapter) { HR_BASE(hr::Behaviour); }
