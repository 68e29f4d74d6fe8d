// The outside services the game reports to and shows ads through, each behind an interface with
// exactly the calls the game makes on it. A desktop build runs the local stand-ins (LocalServices.h);
// a phone build links the real SDKs behind the same interfaces (docs/mobile.md). The ad network is
// the abstract ad implementation of the SDK layer (services/sdk/AdvertisementBase.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace Services {

enum class ProgressionStatus : int32_t { Start = 0, Complete = 1, Fail = 2 };
enum class AdAction : int32_t { Show = 0 };
enum class AdType : int32_t { Interstitial = 0, RewardedVideo = 1, Banner = 2 };

const char* ToString(ProgressionStatus status);
const char* ToString(AdAction action);
const char* ToString(AdType type);

// The game-analytics service. Every call is fire and forget.
class IGameAnalytics {
 public:
  virtual ~IGameAnalytics() = default;
  virtual void Initialize() = 0;
  // Whether Initialize was called (the integration checker shows it).
  virtual bool InitializeRequested() const = 0;
  virtual void DesignEvent(const std::string& name) = 0;
  virtual void DesignEvent(const std::string& name, float value) = 0;
  // One progression name when `progression02` is empty; the score only when given.
  virtual void ProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                const std::string& progression02 = {}, std::optional<int32_t> score = {}) = 0;
  virtual void AdEvent(AdAction action, AdType type, const std::string& network, const std::string& placement) = 0;
};

// The attribution service.
class IAttribution {
 public:
  virtual ~IAttribution() = default;
  virtual void Initialize(const std::string& appKey, const std::string& appId) = 0;
  virtual void Start() = 0;
  // True until started (the integration checker shows "No" then).
  virtual bool IsStopped() const = 0;
  virtual void SendEvent(const std::string& name, const std::map<std::string, std::string>& parameters) = 0;
};

// The social platform's SDK.
class ISocialPlatform {
 public:
  virtual ~ISocialPlatform() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Initialize(std::function<void()> onInitialized) = 0;
  virtual void ActivateApp() = 0;
};

// The services in use: the local stand-ins unless something else was installed. The process reset
// puts fresh stand-ins back.
namespace Current {
IGameAnalytics& GameAnalytics();
IAttribution& Attribution();
ISocialPlatform& SocialPlatform();
void Install(std::unique_ptr<IGameAnalytics> service);
void Install(std::unique_ptr<IAttribution> service);
void Install(std::unique_ptr<ISocialPlatform> service);
}  // namespace Current

}  // namespace Services
