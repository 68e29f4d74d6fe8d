// The ad network as the SDK sees it: the abstract ad implementation. A phone build puts the real
// network's adapter behind it; the desktop has none, or the on-screen placeholders of the preview
// implementation (DebugAdvertisementManager).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace Corvane::Internal {
class GameInfos;
}

namespace Corvane::Internal::Advertisement {

enum class ConfigType : int32_t { Ios = 0, Android = 1 };

class AdvertisementBase {
 public:
  AdvertisementBase();
  virtual ~AdvertisementBase() = default;

  virtual void Initialize() = 0;
  virtual bool IsInterstitialAvailable() = 0;
  virtual void ShowInterstitial(std::function<void(bool)> onShown) = 0;
  virtual bool IsRewardedVideoAvailable() = 0;
  virtual void ShowRewardedVideo(std::function<void(bool)> onRewardedFinished) = 0;
  virtual void ShowBanner(std::function<void()> onShown) = 0;
  virtual void HideBanner(std::function<void()> onHidden) = 0;
  virtual void ShowTestSuite() = 0;
  virtual void RefreshUserConsent(bool result) = 0;
  // Placeholders drawn by the game itself: what they show is no ad impression to report.
  virtual bool ShowsPlaceholders() const { return false; }

  ConfigType ConfigurationType = ConfigType::Android;
  const GameInfos* Configuration = nullptr;
  bool IsInitialized = false;
};

// The SDK's own ad manager: the network's implementation (none in the shipped configuration) with
// an interstitial pacing of its own on the local clock. Without an implementation every call answers
// that nothing is available.
class AdvertisementManager : public AdvertisementBase {
 public:
  explicit AdvertisementManager(std::unique_ptr<AdvertisementBase> implementation = nullptr);

  void Initialize() override;
  bool IsInterstitialAvailable() override;
  void ShowInterstitial(std::function<void(bool)> onShown) override;
  bool IsRewardedVideoAvailable() override;
  void ShowRewardedVideo(std::function<void(bool)> onRewardedFinished) override;
  void ShowBanner(std::function<void()> onShown) override;
  void HideBanner(std::function<void()> onHidden) override;
  void ShowTestSuite() override;
  void RefreshUserConsent(bool result) override;
  bool IsSdkInitialized() const;
  AdvertisementBase* Implementation() const { return _advertisement.get(); }
  // Puts another network behind the manager (a phone build's adapter, a test's stand-in).
  void SetImplementation(std::unique_ptr<AdvertisementBase> implementation) {
    _advertisement = std::move(implementation);
  }

 private:
  std::unique_ptr<AdvertisementBase> _advertisement;
  // Local time (seconds) of the last full-screen ad end; none before the first.
  double _lastInterstitialShowed = -1e300;
  bool availabilityLogged_ = false;
};

// The preview implementation: placeholder ads on screen, always available.
class DebugAdvertisementManager : public AdvertisementBase {
 public:
  static constexpr float kInterstitialHideTimer = 3;
  static constexpr float kRewardedHideTimer = 7;

  void Initialize() override;
  bool IsInterstitialAvailable() override { return true; }
  void ShowInterstitial(std::function<void(bool)> onShown) override;
  bool IsRewardedVideoAvailable() override { return true; }
  void ShowRewardedVideo(std::function<void(bool)> onRewardedFinished) override;
  void ShowBanner(std::function<void()> onShown) override;
  void HideBanner(std::function<void()> onHidden) override;
  void ShowTestSuite() override {}
  void RefreshUserConsent(bool) override {}
  bool ShowsPlaceholders() const override { return true; }
};

}  // namespace Corvane::Internal::Advertisement
