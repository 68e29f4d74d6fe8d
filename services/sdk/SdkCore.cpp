/*
 * Joins the game-facing SDK components to an internal holder that is filled on first use with the
 * settings, the analytics manager and the ad manager. Game code calls the VelmoSDK components,
 * these forward to CorvaneInternal, and the ad manager there passes requests to its implementation
 * or answers for a missing one. In preview mode the implementation shows a placeholder prefab
 * whose close result travels back through the callbacks. SDKSetup::Setup starts it all: it creates
 * the objects, and CorvaneSDK::Awake adds the components and initializes ads before analytics.
 * Holder, level handles and component references are static and are cleared by process reset
 * hooks.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"
#include "engine/platform/DateTime.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/sdk/AdvertisementBase.h"
#include "services/sdk/CorvaneInternal.h"
#include "services/sdk/CorvaneSDK.h"
#include "services/sdk/DebugAds.h"
#include "services/sdk/InternalAnalytics.h"
#include "services/sdk/SdkSettings.h"

namespace Corvane::Internal {

namespace CorvaneInternal {
namespace {
// configuration and constants do not own what they point at: it is either a loaded asset or the
// fallback object held by the matching unique_ptr beside them.
struct State {
  std::unique_ptr<Analytics::AnalyticsManager> analytics;
  std::unique_ptr<Advertisement::AdvertisementManager> advertisement;
  const GameInfos* configuration = nullptr;
  const CorvaneCustomConstants* constants = nullptr;
  std::unique_ptr<GameInfos> emptyConfiguration;
  std::unique_ptr<CorvaneCustomConstants> defaultConstants;
  hr::Ref<CrossPromo::CrossPromoInternal> crossPromo;
  bool filled = false;
};
// A function-local static is built on first use, so the reset hook and other static initializers
// need no particular order.
State& S() {
  static State state;
  return state;
}
// The constant exists for its initializer, which registers the hook. A fresh State has filled =
// false, so the next accessor loads the settings and builds the managers again.
[[maybe_unused]] const bool kReset = hr::OnProcessReset("CorvaneInternal", [] { S() = State{}; });

// Filled in the documented order: analytics, advertisement, then the two assets. The ad manager
// reads the configuration while it is made, so the assets are looked up first and stored after.
void Fill() {
  // The flag is set before the work, so an accessor called while the managers are being made
  // returns at once instead of recursing. Such a call can read just what is already stored, which
  // is why both assets are in place before the managers are built.
  State& s = S();
  if (s.filled) return;
  s.filled = true;
  s.configuration = hr::Resources::Load<GameInfos>("CorvaneSettings");
  // From here on configuration is never null, so the accessors can hand out references without a
  // check.
  if (!s.configuration) {
    hr::Log::Warning(
        "[CorvaneSDK] The resource \"CorvaneSettings\" is missing: the SDK runs with an empty configuration");
    s.emptyConfiguration = std::make_unique<GameInfos>();
    s.configuration = s.emptyConfiguration.get();
  }
  s.constants = hr::Resources::Load<CorvaneCustomConstants>("CorvaneConstants");
  // Falls back to default constants without a warning, unlike the settings above.
  if (!s.constants) {
    s.defaultConstants = std::make_unique<CorvaneCustomConstants>();
    s.constants = s.defaultConstants.get();
  }
  s.analytics = std::make_unique<Analytics::AnalyticsManager>();
  std::unique_ptr<Advertisement::AdvertisementBase> network;
  // Any other setting leaves network null; the ad manager then answers requests itself, for
  // example with false for an interstitial.
  if (s.configuration->Advertisement == AdvertisementImplementation::Preview)
    network = std::make_unique<Advertisement::DebugAdvertisementManager>();
  s.advertisement = std::make_unique<Advertisement::AdvertisementManager>(std::move(network));
}
}  // namespace

// The reference holds until the process reset replaces State, so ask again rather than keep it.
Analytics::AnalyticsManager& Analytics() {
  Fill();
  return *S().analytics;
}
Advertisement::AdvertisementManager& Advertisement() {
  Fill();
  return *S().advertisement;
}
const GameInfos& ConfigurationObject() {
  Fill();
  return *S().configuration;
}
const CorvaneCustomConstants& ConfigurationConstants() {
  Fill();
  return *S().constants;
}
// Does not fill the holder and may return null: the component is registered by
// CrossPromoManager::OnEnable and removed in its own OnDestroy.
CrossPromo::CrossPromoInternal* CrossPromo() { return S().crossPromo.Get(); }
void SetCrossPromo(CrossPromo::CrossPromoInternal* crossPromo) {
  S().crossPromo =
      crossPromo ? hr::Ref<CrossPromo::CrossPromoInternal>(crossPromo) : hr::Ref<CrossPromo::CrossPromoInternal>();
}
}  // namespace CorvaneInternal

namespace Advertisement {

namespace {
constexpr const char* kNotPresent = "Advertisement configuration not present";
// Written as the SDK has always written it; log watchers match on it.
constexpr const char* kNoPresent = "Advertisement configuration no present";
}  // namespace

// Configuration stays null until AdvertisementManager::Initialize assigns it, so an implementation
// must not read it in its constructor.
AdvertisementBase::AdvertisementBase() {
  // The configuration is read when the implementation is made; the holder may still be filling.
  Configuration = nullptr;
}

AdvertisementManager::AdvertisementManager(std::unique_ptr<AdvertisementBase> implementation)
    : _advertisement(std::move(implementation)) {}

// The implementation gets its configuration before its own Initialize runs, as it may read it
// there. IsInitialized is a copy taken at that moment; IsSdkInitialized reads the live flag.
void AdvertisementManager::Initialize() {
  if (!_advertisement) {
    hr::Log::Info(kNotPresent);
    return;
  }
  _advertisement->Configuration = &CorvaneInternal::ConfigurationObject();
  _advertisement->Initialize();
  IsInitialized = _advertisement->IsInitialized;
}

bool AdvertisementManager::IsInterstitialAvailable() {
  if (!_advertisement) {
    // Asked every frame by the ad controller: said once, not sixty times a second.
    if (!availabilityLogged_) hr::Log::Info(kNotPresent);
    // Shared with IsRewardedVideoAvailable: whichever is asked first writes the line, and the
    // other then stays silent.
    availabilityLogged_ = true;
    return false;
  }
  return _advertisement->IsInterstitialAvailable();
}

bool AdvertisementManager::IsRewardedVideoAvailable() {
  if (!_advertisement) {
    if (!availabilityLogged_) hr::Log::Info(kNotPresent);
    availabilityLogged_ = true;
    return false;
  }
  return _advertisement->IsRewardedVideoAvailable();
}

// With no implementation onShown is still called, so a caller that waits for it goes on.
void AdvertisementManager::ShowBanner(std::function<void()> onShown) {
  if (!_advertisement) {
    if (onShown) onShown();
    hr::Log::Info(kNotPresent);
    return;
  }
  // Read before the call and captured by value. Placeholder banners are kept out of analytics; a
  // real one is reported with empty impression data.
  const bool placeholder = _advertisement->ShowsPlaceholders();
  _advertisement->ShowBanner([onShown = std::move(onShown), placeholder] {
    if (!placeholder) CorvaneInternal::Analytics().BannerLoaded("", "", "", "");
    if (onShown) onShown();
  });
}

void AdvertisementManager::HideBanner(std::function<void()> onHidden) {
  if (_advertisement) _advertisement->HideBanner(std::move(onHidden));
}

// Refuses with false while the last full-screen ad is too recent. With a delay of 30 and an ad
// that closed at 1000, a request at 1020 is refused (20 < 30) and one at 1030 goes through.
void AdvertisementManager::ShowInterstitial(std::function<void(bool)> onShown) {
  if (!_advertisement) {
    if (onShown) onShown(false);
    hr::Log::Info(kNotPresent);
    return;
  }
  const double delay = CorvaneInternal::ConfigurationConstants().InterstitialDelay;
  if (hr::UnixTimeNow() - _lastInterstitialShowed < delay) {
    if (onShown) onShown(false);
    return;
  }
  // The time is taken when the ad reports back, not when it is requested, and for either result.
  // The lambda captures this, so the manager must outlive the ad.
  _advertisement->ShowInterstitial([this, onShown = std::move(onShown)](bool r) {
    if (onShown) onShown(r);
    _lastInterstitialShowed = hr::UnixTimeNow();
  });
}

// Not held back by the delay itself, though it restarts the delay for interstitials.
void AdvertisementManager::ShowRewardedVideo(std::function<void(bool)> onRewardedFinished) {
  if (!_advertisement) {
    if (onRewardedFinished) onRewardedFinished(false);
    hr::Log::Info(kNoPresent);
    return;
  }
  _advertisement->ShowRewardedVideo([this, onRewardedFinished = std::move(onRewardedFinished)](bool r) {
    if (onRewardedFinished) onRewardedFinished(r);
    _lastInterstitialShowed = hr::UnixTimeNow();  // a rewarded video delays the next interstitial too
  });
}

void AdvertisementManager::ShowTestSuite() {
  if (!_advertisement) {
    hr::Log::Info(kNoPresent);
    return;
  }
  _advertisement->ShowTestSuite();
}

void AdvertisementManager::RefreshUserConsent(bool result) {
  if (_advertisement) _advertisement->RefreshUserConsent(result);
}

// Asks the implementation directly, so one that finishes its start-up after Initialize has
// returned is noticed as well.
bool AdvertisementManager::IsSdkInitialized() const { return _advertisement && _advertisement->IsInitialized; }

namespace {
// Instantiates "Debug/DebugInterstitial" and hands its close result to `done` once.
void ShowPlaceholder(float timer, DebugAds::DebugInterstitial::InterstitialDebugType type,
                     std::function<void(bool)> done) {
  // Three things can fail here: loading the prefab, instantiating it, and finding the component in
  // it. All three end in the branch below.
  std::string error;
  hr::Prefab* prefab = hr::AssetStore::Current().LoadPrefab("prefabs/Debug/DebugInterstitial", error);
  hr::GameObject* go = prefab ? hr::Instantiate(*prefab) : nullptr;
  auto* placeholder = go ? go->GetComponentInChildren<DebugAds::DebugInterstitial>(true) : nullptr;
  if (!placeholder) {
    hr::Log::Errorf("[DebugAds] The placeholder ad \"Debug/DebugInterstitial\" cannot be shown: {}",
                    error.empty() ? "it has no DebugInterstitial" : error);
    // Without this an instance that lacks the component would stay on screen with nothing to close
    // it.
    if (go) hr::Destroy(*go);
    // The caller gets its answer on failure too, so a game waiting for the ad to end is not left
    // hanging.
    if (done) done(false);
    return;
  }
  // A scene load while the placeholder is open would otherwise destroy it before it could report
  // its result.
  hr::DontDestroyOnLoad(*go);
  // Stored before Initialize connects the hide button, so a close finds the callback in place.
  placeholder->OnInterstitialClosed = std::move(done);
  placeholder->Initialize(timer, type);
}
}  // namespace

void DebugAdvertisementManager::Initialize() {
  hr::Log::Info("Debug advertisement manager in use, nothing to initialize");
  IsInitialized = true;
}

void DebugAdvertisementManager::ShowInterstitial(std::function<void(bool)> onShown) {
  ShowPlaceholder(kInterstitialHideTimer, DebugAds::DebugInterstitial::InterstitialDebugType::Interstitial,
                  std::move(onShown));
}

void DebugAdvertisementManager::ShowRewardedVideo(std::function<void(bool)> onRewardedFinished) {
  ShowPlaceholder(kRewardedHideTimer, DebugAds::DebugInterstitial::InterstitialDebugType::RewardedVideo,
                  std::move(onRewardedFinished));
}

// Marks the banner as displayed before the callback. When the request came through the SDK
// component, its own SetBannerDisplayed(true) then finds the value unchanged and returns.
void DebugAdvertisementManager::ShowBanner(std::function<void()> onShown) {
  if (auto* sdk = VelmoSDK::CorvaneSDK::Advertisement()) sdk->SetBannerDisplayed(true);
  if (onShown) onShown();
}

void DebugAdvertisementManager::HideBanner(std::function<void()> onHidden) {
  if (auto* sdk = VelmoSDK::CorvaneSDK::Advertisement()) sdk->SetBannerDisplayed(false);
  if (onHidden) onHidden();
}

}  // namespace Advertisement

namespace DebugAds {

HideButton::~HideButton() = default;

// Refreshes at once so that the button does not start out pressable before the first Update.
void HideButton::Awake() {
  if (button) button->onClick.AddListener([this] { Click(); });
  Refresh();
}

void HideButton::Update() {
  // Real time: a paused game (time scale 0) must not keep the placeholder up for ever.
  elapsed += hr::Time::UnscaledDeltaTime();
  Refresh();
}

// With a timer of 3 and 1.5 seconds elapsed the image is half filled and the button locked; at 3
// it is full and unlocked. A timer of 0 or less skips the division and counts as ready
// immediately.
void HideButton::Refresh() {
  const bool ready = elapsed >= HideTimer;
  if (HideImage) HideImage->SetFillAmount(HideTimer > 0 ? std::clamp(elapsed / HideTimer, 0.0f, 1.0f) : 1.0f);
  if (button) button->SetInteractable(ready);
}

void HideButton::Click() {
  // The same limit as in Refresh, so a Click that does not come through the locked button is held
  // to the timer as well.
  if (elapsed < HideTimer) return;
  OnHideButtonClicked.Invoke();
}

DebugInterstitial::~DebugInterstitial() = default;

// Every reference is optional: a prefab without the canvas, button or text skips that step.
void DebugInterstitial::Initialize(float timer, InterstitialDebugType type) {
  if (canvas) canvas->SetSortingOrder(kSortingOrder);
  if (hideButton) {
    hideButton->HideTimer = timer;
    // The button may have counted frames already, so its time starts again together with the new
    // timer.
    hideButton->elapsed = 0;
    // The hide button is the path to a true result, for a rewarded video as for an interstitial.
    hideButton->OnHideButtonClicked.Add(this, &DebugInterstitial::CloseWithTrue);
  }
  const char* format = type == InterstitialDebugType::Interstitial
                           ? "This is an interstitial debug UI for Editor Preview Purpose\n Hide Timer : {0}s"
                           : "This is a rewarded video debug UI for Editor Preview Purpose \n Hide Timer : {0}s";
  // The format is picked at run time, so it needs fmt::runtime; fmt's compile-time check accepts
  // constant strings only.
  if (text) text->SetText(fmt::format(fmt::runtime(format), timer));
}

// Runs once: later calls return at closed_, so the callback cannot report two results.
void DebugInterstitial::Close(bool result) {
  if (closed_) return;
  closed_ = true;
  // Moved into a local first, so the call below does not depend on a member of an object that is
  // being destroyed.
  auto done = std::move(OnInterstitialClosed);
  OnInterstitialClosed = nullptr;
  // Destroys from the root, since this component may sit on a child and the rest of the prefab
  // would otherwise remain.
  hr::Destroy(GetGameObject().GetTransform().Root().GetGameObject());
  if (done) done(result);
}

}  // namespace DebugAds

namespace CrossPromo {
bool CrossPromoInternal::CheckGdprCountry() const {
  hr::Log::Info("Cross Promo sdk is not imported, will return default value: true");
  return true;
}
void CrossPromoInternal::OnDestroy() {
  // Unregisters only itself: if another component has been registered meanwhile, that one stays.
  if (CorvaneInternal::CrossPromo() == this) CorvaneInternal::SetCrossPromo(nullptr);
}
CrossPromoInternal::~CrossPromoInternal() = default;
}  // namespace CrossPromo

}  // namespace Corvane::Internal

namespace Corvane::VelmoSDK {

namespace {
// Shortcut for the level handles and the analytics component below. The first call may fill the
// holder.
Internal::Analytics::AnalyticsManager& Inner() { return Internal::CorvaneInternal::Analytics(); }
}  // namespace

namespace Advertisement {

AdvertisementManager::~AdvertisementManager() = default;

// Makes the banner's background strip. If that fails BannerBackground stays null, and the methods
// that use it check for this, so banners work without the strip.
void AdvertisementManager::Awake() {
  std::string error;
  hr::Prefab* prefab = hr::AssetStore::Current().LoadPrefab("prefabs/BannerBackground", error);
  hr::GameObject* go = prefab ? hr::Instantiate(*prefab) : nullptr;
  if (!go) {
    hr::Log::Errorf("[CorvaneSDK] No banner background (\"BannerBackground\"): {}", error);
    return;
  }
  // The strip is an object of its own, not a child of the SDK object, so it needs its own
  // protection from scene loads.
  hr::DontDestroyOnLoad(*go);
  BannerBackground = hr::Ref<hr::GameObject>(go);
  if (hr::Image* image = go->GetComponentInChildren<hr::Image>(true)) {
    BannerBackroundImage = hr::Ref<hr::Image>(image);
    // The cast gives null when the image's object has a plain transform; the size is then left
    // alone. Width is kept and just the height comes from the constants.
    if (auto* rect = dynamic_cast<hr::RectTransform*>(&image->GetGameObject().GetTransform()))
      rect->SetSizeDelta(
          {rect->SizeDelta().x, static_cast<float>(Internal::CorvaneInternal::ConfigurationConstants().BannerHeight)});
  }
  // Starts hidden to agree with bannerDisplayed_, which is false. SetBannerDisplayed ignores
  // unchanged values, so a mismatch here would not be corrected by a call with false.
  go->SetActive(false);
}

// Nothing else ties the strip's life to this component, and it is kept across loads, so it would
// remain without this.
void AdvertisementManager::OnDestroy() {
  if (BannerBackground) hr::Destroy(*BannerBackground);
}

// Keeps the flag and the strip's visibility in step; change the flag through here only.
void AdvertisementManager::SetBannerDisplayed(bool value) {
  if (value == bannerDisplayed_) return;
  bannerDisplayed_ = value;
  if (BannerBackground) BannerBackground->SetActive(value);
}

void AdvertisementManager::Initialize() { Internal::CorvaneInternal::Advertisement().Initialize(); }

// The parameters are taken by value because the coroutine outlives the call that started it;
// references to the caller's arguments would dangle after the wait.
hr::Routine AdvertisementManager::ShowBannerWhenReady(std::function<void()> onDone, bool paint, hr::Color color) {
  co_await hr::WaitUntil{[] { return Internal::CorvaneInternal::Advertisement().IsSdkInitialized(); }};
  // The callback may come after this component is destroyed. It therefore holds a Ref and tests
  // it, while onDone is called in either case.
  hr::Ref<AdvertisementManager> self(this);
  Internal::CorvaneInternal::Advertisement().ShowBanner([self, onDone = std::move(onDone), paint, color] {
    if (onDone) onDone();
    if (!self) return;
    // The colour is set before the strip is switched on here, and a request without a colour
    // leaves the last one in place.
    if (paint && self->BannerBackroundImage) self->BannerBackroundImage->SetColor(color);
    self->SetBannerDisplayed(true);
  });
}

void AdvertisementManager::ShowBanner(std::function<void()> onDone) {
  StartCoroutine(ShowBannerWhenReady(std::move(onDone), false, {}));
}
void AdvertisementManager::ShowBanner(hr::Color bannerColor, std::function<void()> onDone) {
  StartCoroutine(ShowBannerWhenReady(std::move(onDone), true, bannerColor));
}
void AdvertisementManager::HideBanner() {
  // Needs no callback, as the displayed state is cleared directly below.
  Internal::CorvaneInternal::Advertisement().HideBanner(nullptr);
  SetBannerDisplayed(false);
}
void AdvertisementManager::ShowInterstitial(std::function<void(bool)> onDone) {
  Internal::CorvaneInternal::Advertisement().ShowInterstitial(std::move(onDone));
}
void AdvertisementManager::ShowRewardedVideo(std::function<void(bool)> rewardedFinished) {
  Internal::CorvaneInternal::Advertisement().ShowRewardedVideo(std::move(rewardedFinished));
}
bool AdvertisementManager::IsInterstitialAvailable() {
  return Internal::CorvaneInternal::Advertisement().IsInterstitialAvailable();
}
bool AdvertisementManager::IsRewardedVideoAvailable() {
  return Internal::CorvaneInternal::Advertisement().IsRewardedVideoAvailable();
}
void AdvertisementManager::ShowTestSuite() { Internal::CorvaneInternal::Advertisement().ShowTestSuite(); }
// True for the preview implementation as well; false means that the requests above are answered
// without an ad.
bool AdvertisementManager::HasNetwork() const {
  return Internal::CorvaneInternal::Advertisement().Implementation() != nullptr;
}

}  // namespace Advertisement

namespace Analytics {

// "7" gives "Level_0007", "12345" gives "Level_12345" and "boss" gives "Level_boss". A sign is not
// a digit, so "-1" gives "Level_-1"; an empty text gives "Level_".
std::string Level::FormatLevelName(const std::string& levelNumber) {
  // The character is taken as unsigned char because isdigit is undefined for negative values,
  // which a plain char can hold.
  const bool digits = !levelNumber.empty() && std::all_of(levelNumber.begin(), levelNumber.end(),
                                                          [](unsigned char c) { return std::isdigit(c) != 0; });
  if (!digits) return "Level_" + levelNumber;
  // The size is tested before the subtraction: both are unsigned, and 4 - 5 would wrap to a huge
  // count of zeros.
  return "Level_" + std::string(levelNumber.size() < 4 ? 4 - levelNumber.size() : 0, '0') + levelNumber;
}

// The name is built from the member, not the parameter, which has been moved from by then. This
// relies on levelNumber_ being declared before levelName_.
Level::Level(std::string levelNumber)
    : levelNumber_(std::move(levelNumber)), levelName_(FormatLevelName(levelNumber_)) {}

// Restarts the clock that PostTime reads. A start at 12.5 and a completion at 72.5 send 60 as the
// level's time.
ILevel& Level::ProgressionStart() {
  startTime_ = hr::Time::UnscaledTime();
  Inner().LevelStarted(levelName_);
  return *this;
}
// Sends two events: the result with a score of 0, then the time. A real score goes out separately
// through Score.
ILevel& Level::ProgressionComplete() {
  Inner().LevelPassed(levelName_, 0);
  return PostTime();
}
ILevel& Level::ProgressionFailed() {
  Inner().LevelFailed(levelName_, 0);
  return PostTime();
}
// Unscaled time keeps counting while the game is paused. The start is not cleared, so a second
// call measures from the same ProgressionStart.
ILevel& Level::PostTime() {
  Inner().CustomEvent("Time:" + levelName_, hr::Time::UnscaledTime() - startTime_);
  return *this;
}
// Uses the bare level name as the event; Reset sends the same event with the value 0.
ILevel& Level::Score(float score) {
  Inner().CustomEvent(levelName_, score);
  return *this;
}
ILevel& Level::Progression(float percentage) {
  Inner().CustomEvent("Progression:" + levelName_, percentage);
  return *this;
}
ILevel& Level::EarnMoney(float earnedValue, float totalValue) {
  Inner().CustomEvent("ClaimableMoney:" + levelName_, earnedValue);
  Inner().CustomEvent("TotalMoney:" + levelName_, totalValue);
  return *this;
}
ILevel& Level::Reset() {
  Inner().CustomEvent(levelName_, 0);
  return *this;
}
ILevel& Level::Skip() {
  Inner().CustomEvent("Skip:" + levelName_, 0);
  return *this;
}
// The level name comes first here, as in "Level_0007:door", whereas events such as "Skip:" and
// "Time:" put it last.
ILevel& Level::CustomEvent(const std::string& eventName) {
  Inner().CustomEvent(levelName_ + ":" + eventName);
  return *this;
}
ILevel& Level::CustomEvent(const std::string& eventName, float eventValue) {
  Inner().CustomEvent(levelName_ + ":" + eventName, eventValue);
  return *this;
}

namespace {
[[maybe_unused]] const bool kLevelsReset =
    hr::OnProcessReset("Corvane::VelmoSDK::Analytics::AnalyticsManager", [] { AnalyticsManager::ResetStatics(); });
}

// Destroys the handles, so references obtained from GetLevel must not be used after a reset.
void AnalyticsManager::ResetStatics() { levels_.clear(); }

// 7 becomes "7" and shares its handle with GetLevel("7"). "007" is a different key with its own
// start time, although its events carry the same name, "Level_0007".
ILevel& AnalyticsManager::GetLevel(int32_t levelNumber) { return GetLevel(std::to_string(levelNumber)); }

ILevel& AnalyticsManager::GetLevel(const std::string& levelName) {
  for (const auto& l : levels_)
    if (l->LevelNumber() == levelName) return *l;
  // The vector holds pointers, so handles already given out stay valid when it grows.
  levels_.push_back(std::make_unique<Level>(levelName));
  return *levels_.back();
}

AnalyticsManager::~AnalyticsManager() = default;
// These calls pass the names on as given; the "Level_" prefix and the padding come from the Level
// handles only.
void AnalyticsManager::CustomEvent(const std::string& eventName) { Inner().CustomEvent(eventName); }
void AnalyticsManager::CustomEvent(const std::string& eventName, float eventValue) {
  Inner().CustomEvent(eventName, eventValue);
}
void AnalyticsManager::LevelStarted(const std::string& levelName) { Inner().LevelStarted(levelName); }
void AnalyticsManager::LevelPassed(const std::string& levelName, int32_t score) {
  Inner().LevelPassed(levelName, score);
}
void AnalyticsManager::LevelFailed(const std::string& levelName, int32_t score) {
  Inner().LevelFailed(levelName, score);
}
void AnalyticsManager::Initialize() { Inner().Initialize(); }

}  // namespace Analytics

namespace CrossPromo {

CrossPromoManager::~CrossPromoManager() = default;

// Registers one inner component for the whole process. While one is registered nothing is added;
// otherwise a component already on this object is preferred to a second one.
void CrossPromoManager::OnEnable() {
  if (Inner()) return;
  auto* inner = GetGameObject().GetComponent<Internal::CrossPromo::CrossPromoInternal>();
  if (!inner) inner = &GetGameObject().AddComponent<Internal::CrossPromo::CrossPromoInternal>();
  Internal::CorvaneInternal::SetCrossPromo(inner);
}

// Null until a component is registered and again once it is gone, so callers check. The actions
// below then do nothing, and the two GDPR questions answer true.
Internal::CrossPromo::CrossPromoInternal* CrossPromoManager::Inner() { return Internal::CorvaneInternal::CrossPromo(); }

void CrossPromoManager::Initialize(std::function<void()> onDone) {
  if (auto* c = Inner()) c->Initialize(std::move(onDone));
}
void CrossPromoManager::ShowInterstitial(std::function<void()> onInterstitialClosed) {
  if (auto* c = Inner()) c->ShowInterstitial(std::move(onInterstitialClosed));
}
void CrossPromoManager::ShowGdpr(std::function<void()> onGdprClosed) {
  if (auto* c = Inner()) c->ShowGdpr(std::move(onGdprClosed));
}
bool CrossPromoManager::GetGdprValue() { return Inner() ? Inner()->GetGdprValue() : true; }
bool CrossPromoManager::CheckGdprCountry() { return Inner() ? Inner()->CheckGdprCountry() : true; }
void CrossPromoManager::RequestSquare() {
  if (auto* c = Inner()) c->RequestSquare();
}
// Unlike the overloads with a position, this one also requests a square.
void CrossPromoManager::ShowSquare() {
  ShowSquare(kDefaultSquarePosition);
  RequestSquare();
}
void CrossPromoManager::ShowSquare(float x, float y) { ShowSquare(hr::Vector2{x, y}); }
void CrossPromoManager::ShowSquare(hr::Vector2 position) { ShowSquare(position, {1, 1}, 0); }
void CrossPromoManager::ShowSquare(hr::Vector2 position, hr::Vector2 scale) { ShowSquare(position, scale, 0); }
void CrossPromoManager::ShowSquare(hr::Vector2 position, hr::Vector2 scale, float rotation) {
  if (auto* c = Inner()) c->ShowSquare(position, scale, rotation);
}
void CrossPromoManager::HideSquare() {
  if (auto* c = Inner()) c->HideSquare();
}

}  // namespace CrossPromo

namespace {
[[maybe_unused]] const bool kSdkReset =
    hr::OnProcessReset("Corvane::VelmoSDK::CorvaneSDK", [] { CorvaneSDK::ResetStatics(); });
}

// Drops the references only; the objects themselves are not destroyed here.
void CorvaneSDK::ResetStatics() {
  instance_.Reset();
  advertisement_.Reset();
  analytics_.Reset();
  crossPromo_.Reset();
}

CorvaneSDK::~CorvaneSDK() = default;

// A second object leaves before any component is added, so the statics keep pointing at the first
// one's components.
void CorvaneSDK::Awake() {
  if (instance_ && instance_.Get() != this) {
    hr::Log::Warning("[CorvaneSDK] A second SDK object is ignored");
    return;
  }
  hr::GameObject& go = GetGameObject();
  crossPromo_ = hr::Ref<CrossPromo::CrossPromoManager>(&go.AddComponent<CrossPromo::CrossPromoManager>());
  advertisement_ =
      hr::Ref<Advertisement::AdvertisementManager>(&go.AddComponent<Advertisement::AdvertisementManager>());
  analytics_ = hr::Ref<Analytics::AnalyticsManager>(&go.AddComponent<Analytics::AnalyticsManager>());
  // The statics are set before the initialization below, so code that runs during it can already
  // reach the components through them.
  instance_ = hr::Ref<CorvaneSDK>(this);
  advertisement_->Initialize();
  analytics_->Initialize();
}

GameAnalyticsObject::~GameAnalyticsObject() = default;

namespace SDKSetup {
// The name check makes repeated calls harmless. The attribution object comes first because
// CorvaneSDK::Awake initializes analytics, which looks that object up by name.
void Setup() {
  if (hr::GameObject::Find(MainObjectName)) return;
  hr::GameObject& appsFlyer = hr::GameObject::Create(AttributionObjectName);
  hr::DontDestroyOnLoad(appsFlyer);
  appsFlyer.AddComponent<Internal::Analytics::AppsFlyerAdapter>();
  hr::GameObject& sdk = hr::GameObject::Create(MainObjectName);
  hr::DontDestroyOnLoad(sdk);
  sdk.AddComponent<CorvaneSDK>();
  hr::GameObject& ga = hr::GameObject::Create(GameAnalyticsObjectName);
  hr::DontDestroyOnLoad(ga);
  ga.AddComponent<GameAnalyticsObject>();
}
}  // namespace SDKSetup

}  // namespace Corvane::VelmoSDK

HR_REFLECT(Corvane::VelmoSDK::CorvaneSDK) { HR_BASE(hr::Behaviour); }
HR_REFLECT(Corvane::VelmoSDK::GameAnalyticsObject) { HR_BASE(hr::Behaviour); }
HR_REFLECT(Corvane::VelmoSDK::Advertisement::AdvertisementManager) { HR_BASE(hr::Behaviour); }
HR_REFLECT(Corvane::VelmoSDK::Analytics::AnalyticsManager) { HR_BASE(hr::Behaviour); }
HR_REFLECT(Corvane::VelmoSDK::CrossPromo::CrossPromoManager) { HR_BASE(hr::Behaviour); }
HR_REFLECT(Corvane::Internal::CrossPromo::CrossPromoInternal) { HR_BASE(hr::Behaviour); }
// Lists the timer and the two references; elapsed and the click event are run-time state and are
// left out.
HR_REFLECT(Corvane::Internal::DebugAds::HideButton) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(HideTimer);
  HR_FIELD(HideImage);
  HR_FIELD(button);
}
HR_REFLECT(Corvane::Internal::DebugAds::DebugInterstitial) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(hideButton);
  HR_FIELD(text);
  HR_FIELD(canvas);
}
