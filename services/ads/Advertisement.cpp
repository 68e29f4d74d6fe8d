/*
 * Stands between the game and the SDK's ad manager: Update polls the SDK each frame, publishes
 * changes of availability as events, and starts an interstitial after idle time. The Show methods
 * test that published state, not the SDK, so they can only succeed after an Update has seen an ad.
 * Two clocks are used and must not be mixed: Unix seconds pace the full-screen ads, engine time
 * measures idleness. A caller's callback is shared between the ad's end and the cover's close
 * button, and whichever comes first uses it up.
 */
#include "services/ads/Advertisement.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"
#include "services/outside/OutsideServices.h"
#include "services/sdk/CorvaneInternal.h"
#include "services/sdk/CorvaneSDK.h"
#include "services/sdk/SdkSettings.h"
#include "toolkit/core/BuildHelpers.h"
#include "toolkit/input/TouchInputHandler.h"
#include "toolkit/menus/SafeArea.h"

namespace CorvaneTools::VelmoManager {

namespace {
using SdkAds = Corvane::VelmoSDK::Advertisement::AdvertisementManager;
SdkAds* Bridge() { return Corvane::VelmoSDK::CorvaneSDK::Advertisement(); }
// The pacing values are static and outlive the controller, so a process reset has to put them back
// to their defaults explicitly.
[[maybe_unused]] const bool kReset =
    hr::OnProcessReset("CorvaneTools::VelmoManager::Advertisement::statics", [] { Advertisement::ResetStatics(); });

// A caller's callback that runs at most once, whoever answers first (the ad's end or the close
// button of the loading background).
template <class... A>
std::shared_ptr<std::function<void(A...)>> Once(std::function<void(A...)> f) {
  return std::make_shared<std::function<void(A...)>>(std::move(f));
}
template <class... A>
void Answer(const std::shared_ptr<std::function<void(A...)>>& pending, A... a) {
  if (!pending || !*pending) return;
  // Emptied before the call, so a second answer, even one made from inside f, finds nothing to
  // run. The nullptr assignment is needed because a moved-from std::function is left with
  // unspecified content.
  auto f = std::move(*pending);
  *pending = nullptr;
  f(a...);
}
}  // namespace

LoadingAdsBackground::~LoadingAdsBackground() = default;

void LoadingAdsBackground::Activate(std::function<void()> callback) {
  callback_ = std::move(callback);
  GetGameObject().SetActive(true);
}
void LoadingAdsBackground::Deactivate() {
  callback_ = nullptr;
  GetGameObject().SetActive(false);
}
void LoadingAdsBackground::ButtonClose() {
  // Taken out before it runs, so a second press during the callback finds none. The cover is
  // lowered even when there was nobody to answer.
  auto cb = std::move(callback_);
  callback_ = nullptr;
  if (cb) cb();
  Deactivate();
}

Advertisement::~Advertisement() = default;

void Advertisement::ResetStatics() {
  showAdsEvery = 30;
  autoAdsEnable = true;
  autoAdsEvery = 30;
  autoAdsForceNoSleep = true;
}

void Advertisement::Awake() {
  Singleton::Awake();
  // The instance fields hold the configured values, but the pacing and idle checks read the
  // statics. A field changed after Awake therefore has no effect on them.
  showAdsEvery = _showAdsEvery;
  autoAdsEnable = _autoAdsEnable;
  autoAdsEvery = _autoAdsEvery;
  autoAdsForceNoSleep = _autoAdsForceNoSleep;
  using Core::BuildHelpers::BuildType;
  const BuildType type = Core::BuildHelpers::CurrentBuildType();
  debugEnableLog = type == BuildType::Development;
  // In a UA build banners and interstitials are skipped, and a rewarded request is answered true
  // without a video.
  debugNoAds = type == BuildType::UA;
}

void Advertisement::Start() {
  if (initializeOnStart) Initialize();
}

void Advertisement::Initialize() {
  // A second pass would start another banner loop beside the first and restart the ad pacing.
  if (initialized_) {
    hr::Log::Warning("[EasyVelmoAdvertisement] Initialize was called again; ignored");
    return;
  }
  initialized_ = true;
  if (displayBackgroundForAds) {
    // When the option is off, or no background is found below this object, the reference stays
    // null and ads run without a cover.
    if (auto* bg = GetGameObject().GetComponentInChildren<LoadingAdsBackground>(true))
      loadingAdsBackground = hr::Ref<LoadingAdsBackground>(bg);
  }
  // The touch manager is made by the level's input handler: until it exists there is no touch to
  // hear, and reading it first would make one without the handler's settings.
  TrySubscribe();
  // Pacing starts here as if an ad had just ended, so the first unforced interstitial also has to
  // wait.
  lastAdsAt = AdsTime();
  if (showBannerAtStart) ShowBannerRetryAuto(showBannerAtStartDelay);
}

void Advertisement::OnDestroy() {
  Singleton::OnDestroy();
  // Looks the manager up without making one, so that tearing down does not create a touch manager
  // just to unsubscribe from it.
  if (subscribed_)
    if (auto* m = TouchInput::TouchInputHandler::TouchManagerIfMade())
      m->OnTouchDown.Remove(this, &Advertisement::OnTouchDown);
  subscribed_ = false;
}

void Advertisement::TrySubscribe() {
  // Called from Initialize and again on each Update until a touch manager exists; the flag keeps
  // the handler from being added twice.
  if (subscribed_ || !initialized_) return;
  TouchInput::TouchManager* m = TouchInput::TouchInputHandler::TouchManagerIfMade();
  if (!m) return;
  m->OnTouchDown.Add(this, &Advertisement::OnTouchDown);
  subscribed_ = true;
}

void Advertisement::OnTouchDown(const TouchInput::FingerTouch&) { autoAdsLastInteraction = hr::Time::GetTime(); }

void Advertisement::OnApplicationFocus(bool focused) {
  // Coming back to the app counts as an interaction, so the idle wait starts over.
  if (focused) autoAdsLastInteraction = hr::Time::GetTime();
}

void Advertisement::Log(const std::string& message) const {
  if (debugEnableLog) hr::Log::Info(kLogPrefix + message);
}

void Advertisement::Event(const std::string& name) const { Services::Current::GameAnalytics().DesignEvent(name); }

int64_t Advertisement::AdsTime() { return hr::UnixSecondsNow(); }

// The callback is taken by value so that the coroutine owns it across the wait; a reference could
// dangle by the time it resumes.
hr::Routine Advertisement::Delayed(float delay, std::function<void()> callback) {
  co_await hr::WaitForSeconds{delay};
  if (callback) callback();
}

hr::Coroutine Advertisement::DelayedCall(float delay, std::function<void()> callback) {
  return StartCoroutine(Delayed(delay, std::move(callback)));
}

// The first request comes after delay, the following ones showBannerRetryEvery seconds apart. The
// limit is a float so that the default, infinity, compares true against any count and keeps the
// loop going.
hr::Routine Advertisement::BannerLoop(float delay) {
  int count = 0;
  co_await hr::WaitForSeconds{delay};
  ShowBanner(false);
  do {
    co_await hr::WaitForSeconds{showBannerRetryEvery};
    ShowBanner(false);
    ++count;
  } while (showBannerRetryMax >= static_cast<float>(count));
}

void Advertisement::ShowBannerRetryAuto(float delay) { StartCoroutine(BannerLoop(delay)); }

void Advertisement::ShowBanner(bool force) {
  // force repeats the request although the banner already counts as shown, and such a request
  // sends no design event. It does not get past debugNoAds.
  if (debugNoAds || (isBannerDisplayed && !force)) return;
  Log("[Banner] Show");
  if (sendEvent && !force) Event("AdsEstimation:Banner:Show");
  if (SdkAds* bridge = Bridge()) bridge->ShowBanner(nullptr);
  // Requested at once, whether or not a banner ever comes: the re-requests are no-ops from now on.
  bIsBannerDisplayed = true;
}

void Advertisement::HideBanner() {
  if (debugNoAds || !isBannerDisplayed) return;
  Log("[Banner] Hide");
  if (sendEvent) Event("AdsEstimation:Banner:Hide");
  if (SdkAds* b = Bridge()) b->HideBanner();
  bIsBannerDisplayed = false;
}

void Advertisement::ShowInterstitial(std::function<void()> callback) {
  ShowInterstitial(false, "Undefined", std::move(callback));
}
void Advertisement::ShowInterstitial(const std::string& placement, std::function<void()> callback) {
  ShowInterstitial(false, placement, std::move(callback));
}

void Advertisement::ShowInterstitial(bool force, const std::string& placement, std::function<void()> callback) {
  SdkAds* bridge = Bridge();
  // A refused request still runs the callback, at once, so the caller can hang its next step on it
  // whether or not an ad came. With lastAdsAt 1000 and showAdsEvery 30, a request at 1030 is
  // refused and 1031 is the first second that passes. force skips only this pacing, not the other
  // three conditions.
  if (debugNoAds || !isInterstitialAvailable || !bridge || (!force && lastAdsAt + showAdsEvery >= AdsTime())) {
    if (callback) callback();
    return;
  }
  Log("[Interstitial] Show -> PLACEMENT " + placement);
  if (sendEvent) {
    Event("AdsEstimation:Interstitial:Show");
    Event("AdsEstimation:Interstitial:Placement:" + placement + ":Show");
  }
  auto pending = Once<>(std::move(callback));
  // The ad may end inside the request (a network that answers at once): the background is then
  // not raised over a finished ad.
  auto ended = std::make_shared<bool>(false);
  // Held as a Ref instead of a raw this, because the ad may end after the controller is destroyed.
  hr::Ref<Advertisement> self(this);
  bridge->ShowInterstitial([self, placement, pending, ended](bool) {
    *ended = true;
    Advertisement* a = self.Get();
    // Without a controller there is no pacing, event or cover left to update, but the caller is
    // still answered.
    if (!a) {
      Answer(pending);
      return;
    }
    a->Log("[Interstitial] Completed -> PLACEMENT " + placement);
    // Pacing counts from the end of the ad, so the time spent watching does not use up the pause.
    a->lastAdsAt = AdsTime();
    a->OnInterstitialHide.Invoke();
    Answer(pending);
    if (a->loadingAdsBackground) a->loadingAdsBackground->Deactivate();
    if (a->sendEvent) {
      a->Event("AdsEstimation:Interstitial:Completed");
      a->Event("AdsEstimation:Interstitial:Placement:" + placement + ":Completed");
    }
  });
  // The close button answers the same pending callback. The ad's own end then finds it used up,
  // but still updates the pacing and raises the hide event.
  if (loadingAdsBackground && !*ended) loadingAdsBackground->Activate([pending] { Answer(pending); });
  OnInterstitialShow.Invoke();
}

void Advertisement::ProposeRewardedVideo(const std::string& placement) {
  Log("[Rewarded] Propose -> PLACEMENT " + placement);
  if (sendEvent) {
    Event("AdsEstimation:Rewarded:Propose");
    Event("AdsEstimation:Rewarded:Placement:" + placement + ":Propose");
  }
}

void Advertisement::ShowRewardedVideo(std::function<void(bool)> callback) {
  ShowRewardedVideo("Undefined", std::move(callback));
}

void Advertisement::ShowRewardedVideo(const std::string& placement, std::function<void(bool)> callback) {
  if (debugNoAds) {
    // Answered true, so the caller goes on as if the video had been watched; an unavailable video
    // is answered false below.
    if (callback) callback(true);
    return;
  }
  SdkAds* bridge = Bridge();
  if (!isRewardedVideoAvailable || !bridge) {
    if (callback) callback(false);
    return;
  }
  Log("[Rewarded] Show -> PLACEMENT " + placement);
  if (sendEvent) {
    Event("AdsEstimation:Rewarded:Show");
    Event("AdsEstimation:Rewarded:Placement:" + placement + ":Show");
  }
  auto pending = Once<bool>(std::move(callback));
  auto ended = std::make_shared<bool>(false);
  hr::Ref<Advertisement> self(this);
  bridge->ShowRewardedVideo([self, placement, pending, ended](bool r) {
    *ended = true;
    Advertisement* a = self.Get();
    if (!a) {
      Answer(pending, r);
      return;
    }
    a->Log((r ? "[Rewarded] Completed -> PLACEMENT " : "[Rewarded] Cancelled -> PLACEMENT ") + placement);
    // A rewarded video, completed or cancelled, also pushes back the next unforced interstitial.
    a->lastAdsAt = AdsTime();
    a->OnRewardedHide.Invoke();
    Answer(pending, r);
    if (a->loadingAdsBackground) a->loadingAdsBackground->Deactivate();
    if (a->sendEvent) {
      const std::string outcome = r ? "Completed" : "Cancelled";
      a->Event("AdsEstimation:Rewarded:" + outcome);
      a->Event("AdsEstimation:Rewarded:Placement:" + placement + ":" + outcome);
    }
  });
  // Closing the cover counts as not rewarded. The first answer is final: a true that the SDK
  // reports afterwards reaches the log and the design events but no longer the caller.
  if (loadingAdsBackground && !*ended) loadingAdsBackground->Activate([pending] { Answer(pending, false); });
  OnRewardedShow.Invoke();
}

void Advertisement::SetAutoAds(bool value, const std::string& placement) {
  // Stored even when switching off; Update reads it when it starts an idle-time interstitial.
  autoAdsPlacement = placement;
  autoAds = value;
  if (!value) {
    hr::Screen::SetSleepTimeout(-2);  // the system setting
    return;
  }
  // The idle wait begins at the moment of switching on, not at some older touch.
  autoAdsLastInteraction = hr::Time::GetTime();
  if (autoAdsForceNoSleep) hr::Screen::SetSleepTimeout(-1);  // never sleep
}

void Advertisement::Update() {
  TrySubscribe();
  SdkAds* bridge = Bridge();
  // The bridge is fetched anew each frame, so an SDK object that appears later is picked up; the
  // flag limits the warning to one.
  if (!bridge && !warnedNoSdk_) {
    warnedNoSdk_ = true;
    hr::Log::Warning("[EasyVelmoAdvertisement] No SDK object (CorvaneSDK): no ad is available");
  }
  // 1. Banner, as last requested.
  if (bIsBannerDisplayed != isBannerDisplayed) {
    // The flag is published before the event fires, so a listener that asks IsBannerDisplayed gets
    // the new value. The two availability blocks below keep the same order.
    isBannerDisplayed = bIsBannerDisplayed;
    Log(isBannerDisplayed ? "[Banner] Shown" : "[Banner] Hidden");
    (isBannerDisplayed ? OnBannerDisplayed : OnBannerNotDisplayed).Invoke();
  }
  // The screens make room only for a banner the SDK reports on screen: without an ad network the
  // request never shows one, and a network may show it some frames after the request.
  const bool bannerOnScreen = isBannerDisplayed && bridge && bridge->BannerDisplayed();
  // The safe area is told only on a change: the configured height when the banner appears, 0 when
  // it goes.
  if (bannerOnScreen != bannerRoomMade_) {
    bannerRoomMade_ = bannerOnScreen;
    Menus::Utils::SafeArea::AdsHeightChanged(
        bannerOnScreen ? static_cast<float>(Corvane::Internal::CorvaneInternal::ConfigurationConstants().BannerHeight)
                       : 0.0f);
  }
  // 2. Interstitial availability.
  bIsInterstitialAvailable = bridge && bridge->IsInterstitialAvailable();
  // A missing bridge reads as unavailable, so losing the SDK raises the not-available event once
  // rather than on each frame.
  if (bIsInterstitialAvailable != isInterstitialAvailable) {
    isInterstitialAvailable = bIsInterstitialAvailable;
    Log(isInterstitialAvailable ? "[Interstitial] Available" : "[Interstitial] Not Available");
    (isInterstitialAvailable ? OnInterstitialAvailable : OnInterstitialNotAvailable).Invoke();
  }
  // 3. Rewarded availability.
  bIsRewardedVideoAvailable = bridge && bridge->IsRewardedVideoAvailable();
  if (bIsRewardedVideoAvailable != isRewardedVideoAvailable) {
    isRewardedVideoAvailable = bIsRewardedVideoAvailable;
    Log(isRewardedVideoAvailable ? "[Rewarded] Available" : "[Rewarded] Not Available");
    (isRewardedVideoAvailable ? OnRewardedVideoAvailable : OnRewardedVideoNotAvailable).Invoke();
  }
  // 4. The idle-time interstitial.
  if (autoAdsEnable && autoAds && !autoAdsDisplayed && isInterstitialAvailable) {
    const float now = hr::Time::GetTime();
    // Both waits must be over. With a last touch at engine time 100 and autoAdsEvery 30, nothing
    // starts at 130.0, only after it, and the last full-screen ad must also lie more than
    // showAdsEvery Unix seconds back.
    if (autoAdsLastInteraction + static_cast<float>(autoAdsEvery) < now && lastAdsAt + showAdsEvery < AdsTime()) {
      // Set before the request, because the callback may run inside it and clears the flag. Set
      // afterwards, it would stay true and block later idle-time ads.
      autoAdsDisplayed = true;
      hr::Ref<Advertisement> self(this);
      ShowInterstitial(true, autoAdsPlacement, [self] {
        if (Advertisement* a = self.Get()) {
          // Runs on the ad's end or on the close button; the next idle-time ad then needs a full
          // idle period again.
          a->autoAdsDisplayed = false;
          a->autoAdsLastInteraction = hr::Time::GetTime();
        }
      });
    }
  }
}

}  // namespace CorvaneTools::VelmoManager

HR_REFLECT(CorvaneTools::VelmoManager::LoadingAdsBackground) {
  HR_BASE(hr::Behaviour);
  HR_METHOD(ButtonClose);
}

HR_REFLECT(CorvaneTools::VelmoManager::Advertisement) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(showBannerAtStart);
  HR_FIELD(showBannerAtStartDelay);
  HR_FIELD(showBannerRetryEvery);
  HR_FIELD(showBannerRetryMax);
  HR_FIELD(sendEvent);
  HR_FIELD(displayBackgroundForAds);
  // The underscored fields are the ones reflected; Awake carries them over to the statics.
  HR_FIELD(_showAdsEvery);
  HR_FIELD(_autoAdsEnable);
  HR_FIELD(_autoAdsEvery);
  HR_FIELD(_autoAdsForceNoSleep);
  HR_FIELD(initializeOnStart);
  HR_METHOD(SetAutoAds, "value", "placement");
}
