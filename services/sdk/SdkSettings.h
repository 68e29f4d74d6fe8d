// The SDK's configuration assets: the game's identity and per-platform service keys ("CorvaneSettings")
// and a few constants ("CorvaneConstants"). The shipped files hold placeholders: real keys are put in
// by the build of a phone release and are never written to the log.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace Corvane::Internal {

enum class GameState : int32_t { SL = 1, Live = 2, Killed = 3 };
// The ad implementation behind the SDK: none (every ad call answers that nothing is available) or
// the on-screen placeholders of the preview implementation.
enum class AdvertisementImplementation : int32_t { None = 0, Preview = 1 };

const char* ToString(GameState state);

struct PlatformConfiguration {
  std::string GameAnalyticsGameKey;
  std::string GameAnalyticsSecretKey;
  std::string AppsFlyerDevKey;
  std::string AppsFlyerAppId;
  // The social platform SDK's application identifiers.
  std::vector<std::string> FacebookAppIds;
  bool operator==(const PlatformConfiguration&) const = default;
};

class GameInfos : public hr::Asset {
 public:
  std::string StudioName;
  std::string GameName;
  std::string GameId;
  PlatformConfiguration IosConfiguration;
  PlatformConfiguration AndroidConfiguration;
  std::vector<std::string> SKAdNetworksId;
  std::vector<std::string> UnadvisedEngineVersions;
  float BannerHeight = 168;
  Internal::GameState GameState = Internal::GameState::SL;
  Internal::AdvertisementImplementation Advertisement = AdvertisementImplementation::None;

  // Android's on the desktop (the ad implementation's configuration type is Android too).
  const PlatformConfiguration& GetConfigurationForCurrentPlatform() const;
  ~GameInfos() override;
};

class CorvaneCustomConstants : public hr::Asset {
 public:
  int32_t InterstitialDelay = 30;  // seconds
  int32_t BannerHeight = 168;      // pixels
  ~CorvaneCustomConstants() override;
};

}  // namespace Corvane::Internal
