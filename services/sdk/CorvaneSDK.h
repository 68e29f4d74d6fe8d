// The publisher's SDK facade: made once before the first scene (SDKSetup), kept across scene loads,
// and reached by all game code through the statics of CorvaneSDK.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace hr {
class GameObject;
class Image;
}  // namespace hr

namespace Corvane::Internal::CrossPromo {
// Placeholders: no cross-promotion SDK is linked.
class CrossPromoInternal : public hr::Behaviour {
 public:
  void Initialize(std::function<void()>) {}
  void RequestSquare() {}
  void HideSquare() {}
  void ShowInterstitial(std::function<void()>) {}
  void ShowGdpr(std::function<void()>) {}
  bool GetGdprValue() const { return true; }
  bool CheckGdprCountry() const;
  void ShowSquare(hr::Vector2, hr::Vector2 = {1, 1}, float = 0) {}
  void OnDestroy() override;
  ~CrossPromoInternal() override;
};
}  // namespace Corvane::Internal::CrossPromo

namespace Corvane::VelmoSDK {

namespace Advertisement {
class AdvertisementManager : public hr::Behaviour {
 public:
  // The banner's background strip ("BannerBackground"), shown while a banner is displayed.
  hr::Ref<hr::GameObject> BannerBackground;
  hr::Ref<hr::Image> BannerBackroundImage;

  void Awake() override;
  void OnDestroy() override;
  void Initialize();
  void ShowBanner(std::function<void()> onDone);
  void ShowBanner(hr::Color bannerColor, std::function<void()> onDone);
  void HideBanner();
  void ShowInterstitial(std::function<void(bool)> onDone);
  void ShowRewardedVideo(std::function<void(bool)> rewardedFinished);
  bool IsInterstitialAvailable();
  bool IsRewardedVideoAvailable();
  void ShowTestSuite();
  // Whether an ad network (or the preview) stands behind the SDK.
  bool HasNetwork() const;
  bool BannerDisplayed() const { return bannerDisplayed_; }
  void SetBannerDisplayed(bool value);
  ~AdvertisementManager() override;

 private:
  hr::Routine ShowBannerWhenReady(std::function<void()> onDone, bool paint, hr::Color color);
  bool bannerDisplayed_ = false;
};
}  // namespace Advertisement

namespace Analytics {
class ILevel {
 public:
  virtual ~ILevel() = default;
  virtual ILevel& ProgressionStart() = 0;
  virtual ILevel& ProgressionComplete() = 0;
  virtual ILevel& ProgressionFailed() = 0;
  virtual ILevel& PostTime() = 0;
  virtual ILevel& Score(float score) = 0;
  virtual ILevel& Progression(float percentage) = 0;
  virtual ILevel& EarnMoney(float earnedValue, float totalValue) = 0;
  virtual ILevel& Reset() = 0;
  virtual ILevel& Skip() = 0;
  virtual ILevel& CustomEvent(const std::string& eventName) = 0;
  virtual ILevel& CustomEvent(const std::string& eventName, float eventValue) = 0;
};

class Level : public ILevel {
 public:
  explicit Level(std::string levelNumber);
  const std::string& LevelNumber() const { return levelNumber_; }
  // "Level_" + the number padded to four digits when it is all digits, else the number as it is.
  const std::string& LevelName() const { return levelName_; }
  static std::string FormatLevelName(const std::string& levelNumber);

  ILevel& ProgressionStart() override;
  ILevel& ProgressionComplete() override;
  ILevel& ProgressionFailed() override;
  ILevel& PostTime() override;
  ILevel& Score(float score) override;
  ILevel& Progression(float percentage) override;
  ILevel& EarnMoney(float earnedValue, float totalValue) override;
  ILevel& Reset() override;
  ILevel& Skip() override;
  ILevel& CustomEvent(const std::string& eventName) override;
  ILevel& CustomEvent(const std::string& eventName, float eventValue) override;

 private:
  std::string levelNumber_;
  std::string levelName_;
  float startTime_ = 0;  // unscaled seconds
};

class AnalyticsManager : public hr::Behaviour {
 public:
  // The handle of that level number (its text is the key), made on first use and kept for the run.
  static ILevel& GetLevel(int32_t levelNumber);
  static ILevel& GetLevel(const std::string& levelName);
  static void ResetStatics();

  void CustomEvent(const std::string& eventName);
  void CustomEvent(const std::string& eventName, float eventValue);
  void LevelStarted(const std::string& levelName);
  void LevelPassed(const std::string& levelName, int32_t score);
  void LevelFailed(const std::string& levelName, int32_t score);
  void Initialize();
  ~AnalyticsManager() override;

 private:
  static inline std::vector<std::unique_ptr<Level>> levels_;
};
}  // namespace Analytics

namespace CrossPromo {
class CrossPromoManager : public hr::Behaviour {
 public:
  static constexpr hr::Vector2 kDefaultSquarePosition{400, 600};
  void OnEnable() override;
  void Initialize(std::function<void()> onDone);
  void ShowInterstitial(std::function<void()> onInterstitialClosed);
  void ShowGdpr(std::function<void()> onGdprClosed);
  bool GetGdprValue();
  bool CheckGdprCountry();
  void RequestSquare();
  void ShowSquare();
  void ShowSquare(float x, float y);
  void ShowSquare(hr::Vector2 position);
  void ShowSquare(hr::Vector2 position, hr::Vector2 scale);
  void ShowSquare(hr::Vector2 position, hr::Vector2 scale, float rotation);
  void HideSquare();
  ~CrossPromoManager() override;

 private:
  Internal::CrossPromo::CrossPromoInternal* Inner();
};
}  // namespace CrossPromo

class CorvaneSDK : public hr::Behaviour {
 public:
  static CorvaneSDK* Instance() { return instance_.Get(); }
  static Advertisement::AdvertisementManager* Advertisement() { return advertisement_.Get(); }
  static Analytics::AnalyticsManager* Analytics() { return analytics_.Get(); }
  static CrossPromo::CrossPromoManager* CrossPromo() { return crossPromo_.Get(); }
  static void ResetStatics();

  void Awake() override;
  ~CorvaneSDK() override;

 private:
  static inline hr::Ref<CorvaneSDK> instance_;
  static inline hr::Ref<Advertisement::AdvertisementManager> advertisement_;
  static inline hr::Ref<Analytics::AnalyticsManager> analytics_;
  static inline hr::Ref<CrossPromo::CrossPromoManager> crossPromo_;
};

namespace SDKSetup {
inline constexpr const char* MainObjectName = "CorvaneSDK";
inline constexpr const char* AttributionObjectName = "Appsflyer";
inline constexpr const char* GameAnalyticsObjectName = "GameAnalytics";
// Makes the SDK's objects once: "Appsflyer", "CorvaneSDK", "GameAnalytics", each kept across loads.
// Does nothing when "CorvaneSDK" exists.
void Setup();
}  // namespace SDKSetup

// The game-analytics service's own component on "GameAnalytics" (the real SDK keeps its settings
// and its session there; the stand-in needs nothing).
class GameAnalyticsObject : public hr::Behaviour {
 public:
  ~GameAnalyticsObject() override;
};

}  // namespace Corvane::VelmoSDK
