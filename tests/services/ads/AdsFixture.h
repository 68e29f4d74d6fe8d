// A controller with the SDK behind it and a manual ad network, on a fake UTC clock.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/platform/DateTime.h"
#include "services/ads/Advertisement.h"
#include "services/sdk/CorvaneInternal.h"
#include "services/sdk/CorvaneSDK.h"
#include "tests/common/TestEngine.h"
#include "tests/services/common/RecordingServices.h"

namespace hr::test {

// Gives each test an ads controller wired to a test-driven network, with the service lines kept in
// calls. The cover is a child of the controller's object and starts inactive, so a test that finds
// it active knows the controller turned it on.
class AdsTest : public EngineTest {
 protected:
  using Ads = CorvaneTools::VelmoManager::Advertisement;
  AdsTest() {
    DateTime::SetFakeNow(now);
    // The recorders go in before Setup, so any service call made during Setup is kept too.
    RecordServices(calls);
    Corvane::VelmoSDK::SDKSetup::Setup();
    auto network = std::make_unique<ManualAdNetwork>();
    // SetImplementation takes ownership below; net is a borrowed pointer, taken before the move
    // empties network.
    net = network.get();
    network->Initialize();
    Corvane::Internal::CorvaneInternal::Advertisement().SetImplementation(std::move(network));
    GameObject& go = GameObject::Create("Advertisement");
    ads = &go.AddComponent<Ads>();
    ads->showBannerAtStart = false;
    GameObject& bg = GameObject::Create("LoadingAdsBackground");
    bg.GetTransform().SetParent(&go.GetTransform());
    background = &bg.AddComponent<CorvaneTools::VelmoManager::LoadingAdsBackground>();
    bg.SetActive(false);
  }
  // Game time and UTC together.
  void Wait(float seconds, float dt = 0.25f) {
    // The small margin stops float rounding from adding a step. A partial step is rounded up:
    // Wait(0.3f) at 0.25 runs two steps, 0.5 s.
    for (float t = 0; t < seconds - 1e-4f; t += dt) {
      now += dt;
      DateTime::SetFakeNow(now);
      Step(1, dt);
    }
  }
  std::vector<std::string> AdEvents() const { return calls.Starting("design AdsEstimation"); }

  double now = 1'800'000'000.0;
  ServiceCalls calls;
  ManualAdNetwork* net = nullptr;
  Ads* ads = nullptr;
  CorvaneTools::VelmoManager::LoadingAdsBackground* background = nullptr;
};

}  // namespace hr::test
