// The game-side ad policy: when a banner, an interstitial or a rewarded video may be requested,
// the pacing of full-screen ads on whole Unix seconds, availability turned into callbacks each
// frame, the loading background over a running full-screen ad, interstitials after idle time, and
// an "AdsEstimation" design event for every step. Every request goes through the SDK's
// advertisement manager (CorvaneSDK::Advertisement()).
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "toolkit/core/Singleton.h"

namespace CorvaneTools::TouchInput {
struct FingerTouch;
}

namespace CorvaneTools::VelmoManager {

// The cover shown while a full-screen ad runs; its close button answers the pending caller.
class LoadingAdsBackground : public hr::Behaviour {
 public:
  void Activate(std::function<void()> callback);
  void Deactivate();
  void ButtonClose();
  bool HasPendingCallback() const { return static_cast<bool>(callback_); }
  ~LoadingAdsBackground() override;

 private:
  std::function<void()> callback_;
};

class Advertisement : public Core::Singleton<Advertisement> {
 public:
  static constexpr const char* kLogPrefix = "[EasyVelmoAdvertisement] ";

  bool showBannerAtStart = true;
  float showBannerAtStartDelay = 5;
  float showBannerRetryEvery = 15;
  float showBannerRetryMax = std::numeric_limits<float>::infinity();
  bool sendEvent = true;
  bool displayBackgroundForAds = true;
  bool isBannerDisplayed = false;
  bool bIsBannerDisplayed = false;
  hr::Event<> OnBannerDisplayed, OnBannerNotDisplayed;
  bool isInterstitialAvailable = false, bIsInterstitialAvailable = false;
  hr::Event<> OnInterstitialAvailable, OnInterstitialNotAvailable, OnInterstitialShow, OnInterstitialHide;
  bool isRewardedVideoAvailable = false, bIsRewardedVideoAvailable = false;
  hr::Event<> OnRewardedVideoAvailable, OnRewardedVideoNotAvailable, OnRewardedShow, OnRewardedHide;
  int32_t _showAdsEvery = 30;
  int64_t lastAdsAt = 0;
  hr::Ref<LoadingAdsBackground> loadingAdsBackground;
  bool autoAds = false;
  std::string autoAdsPlacement = "undefined";
  bool _autoAdsEnable = true;
  int32_t _autoAdsEvery = 30;
  float autoAdsLastInteraction = 0;
  bool autoAdsDisplayed = false;
  bool _autoAdsForceNoSleep = true;
  bool debugEnableLog = false;
  bool debugNoAds = false;
  // The scene's wiring: Initialize once, at start.
  bool initializeOnStart = false;

  static inline int32_t showAdsEvery = 30;
  static inline bool autoAdsEnable = true;
  static inline int32_t autoAdsEvery = 30;
  static inline bool autoAdsForceNoSleep = true;

  bool IsBannerDisplayed() const { return isBannerDisplayed; }
  bool IsInterstitialAvailable() const { return isInterstitialAvailable; }
  bool IsRewardedVideoAvailable() const { return isRewardedVideoAvailable; }
  bool DebugNoAds() const { return debugNoAds; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

  void Initialize();
  void ShowBanner(bool force);
  void HideBanner();
  void ShowBannerRetryAuto(float delay);
  void ShowInterstitial(std::function<void()> callback);
  void ShowInterstitial(const std::string& placement, std::function<void()> callback);
  void ShowInterstitial(bool force, const std::string& placement, std::function<void()> callback);
  void ProposeRewardedVideo(const std::string& placement);
  void ShowRewardedVideo(std::function<void(bool)> callback);
  void ShowRewardedVideo(const std::string& placement, std::function<void(bool)> callback);
  void SetAutoAds(bool value, const std::string& placement);
  static int64_t AdsTime();
  hr::Coroutine DelayedCall(float delay, std::function<void()> callback);

  static void ResetStatics();
  ~Advertisement() override;

 private:
  void Log(const std::string& message) const;
  void Event(const std::string& name) const;
  void OnTouchDown(const TouchInput::FingerTouch&);
  void TrySubscribe();
  hr::Routine BannerLoop(float delay);
  hr::Routine Delayed(float delay, std::function<void()> callback);
  bool subscribed_ = false;
  bool initialized_ = false;
  bool warnedNoSdk_ = false;
  bool bannerRoomMade_ = false;  // the safe area holds the banner's height
};

}  // namespace CorvaneTools::VelmoManager
