/*
 * Registers the SDK's two configuration assets, their shared per-platform struct and two enums
 * with the engine's reflection, under the names used in the code. The enums register during static
 * initialization. At run time the rest is plain data: a caller asks the game's settings for the
 * current platform's keys.
 */
#include "services/sdk/SdkSettings.h"

#include <cstring>

#include "engine/platform/Application.h"
#include "engine/reflect/Reflect.h"

namespace Corvane::Internal {

GameInfos::~GameInfos() = default;
CorvaneCustomConstants::~CorvaneCustomConstants() = default;

const char* ToString(GameState state) {
  switch (state) {
    case GameState::SL:
      return "SL";
    case GameState::Live:
      return "Live";
    case GameState::Killed:
      return "Killed";
  }
  // Reached by a value that matches no enumerator, such as 0, since the enum starts at 1.
  return "Undefined";
}

// The match is exact and case-sensitive. The result refers into this asset, so it must not outlive
// it.
const PlatformConfiguration& GameInfos::GetConfigurationForCurrentPlatform() const {
  return std::strcmp(hr::Application::Platform(), "iOS") == 0 ? IosConfiguration : AndroidConfiguration;
}

namespace {
// Exists for its initializer's side effects; && skips the second registration if the first yields
// false.
[[maybe_unused]] const bool kEnums =
    hr::reflect::RegisterEnum<GameState>(
        "GameState", {{"SL", GameState::SL}, {"Live", GameState::Live}, {"Killed", GameState::Killed}}) &&
    hr::reflect::RegisterEnum<AdvertisementImplementation>(
        "AdvertisementImplementation",
        {{"None", AdvertisementImplementation::None}, {"Preview", AdvertisementImplementation::Preview}});
}  // namespace

}  // namespace Corvane::Internal

HR_REFLECT(Corvane::Internal::PlatformConfiguration) {
  HR_FIELD(GameAnalyticsGameKey);
  HR_FIELD(GameAnalyticsSecretKey);
  HR_FIELD(AppsFlyerDevKey);
  HR_FIELD(AppsFlyerAppId);
  HR_FIELD(FacebookAppIds);
}

HR_REFLECT(Corvane::Internal::GameInfos) {
  HR_FIELD(StudioName);
  HR_FIELD(GameName);
  HR_FIELD(GameId);
  HR_FIELD(IosConfiguration);
  HR_FIELD(AndroidConfiguration);
  HR_FIELD(SKAdNetworksId);
  HR_FIELD(UnadvisedEngineVersions);
  HR_FIELD(BannerHeight);
  HR_FIELD(GameState);
  HR_FIELD(Advertisement);
}

HR_REFLECT(Corvane::Internal::CorvaneCustomConstants) {
  HR_FIELD(InterstitialDelay);
  HR_FIELD(BannerHeight);
}
