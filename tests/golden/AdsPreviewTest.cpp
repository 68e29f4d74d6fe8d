// The preview ads drawn over the running game at 1080 x 1920: the banner strip after its start
// delay with the screens moved up for it, then, with automatic ads on, the placeholder interstitial
// after the idle time, its hide button filling for 3 s, and the game going on once it is closed.
// The frames are kept as PNGs beside the test binary for a person to look at.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>

#include "engine/assets/ContentLoader.h"
#include "engine/backend/sdl_gl/SdlGlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/DateTime.h"
#include "engine/render/Font.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/flow/GameStartup.h"
#include "game/level/LevelController.h"
#include "services/ads/Advertisement.h"
#include "services/sdk/AdvertisementBase.h"
#include "services/sdk/CorvaneInternal.h"
#include "services/sdk/DebugAds.h"
#include "tests/common/TestEngine.h"
#include "tests/golden/CaptureWindow.h"
#include "toolkit/menus/SafeArea.h"

namespace hr {
namespace {

using CorvaneTools::VelmoManager::Advertisement;

class AdsPreviewTest : public test::EngineTest {
 protected:
  AdsPreviewTest() {
    DateTime::SetFakeNow(now);
    Application::SetPersistentDataPath(dataDir.Path());
    opened = capture::OpenHiddenWindow(*engine, backend, 1080, 1920);
    InstallContentLoader(*engine);
    GameStartup::Boot(*engine);
    // The preview implementation, as "Advertisement": "Preview" in CorvaneSettings selects it.
    auto& sdkAds = Corvane::Internal::CorvaneInternal::Advertisement();
    sdkAds.SetImplementation(std::make_unique<Corvane::Internal::Advertisement::DebugAdvertisementManager>());
    sdkAds.Initialize();
    engine->Scenes().LoadSceneAsync(0, LoadSceneMode::Single);
  }
  // Game time and the UTC clock together (ad pacing reads whole Unix seconds).
  void Wait(float seconds) {
    const int frames = static_cast<int>(seconds * 60 + 0.5f);
    for (int i = 0; i < frames; ++i) {
      now += 1.0 / 60;
      DateTime::SetFakeNow(now);
      Step();
    }
  }
  FrameImage Capture(const char* name) {
    FrameImage img = backend->CanRender() ? backend->Capture() : FrameImage{};
    if (!img.Empty()) {
      const auto out = std::filesystem::current_path() / name;
      stbi_write_png(out.string().c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4);
    }
    return img;
  }
  static Corvane::Internal::DebugAds::DebugInterstitial* Placeholder() {
    auto all = FindObjectsOfType<Corvane::Internal::DebugAds::DebugInterstitial>();
    return all.empty() ? nullptr : all.front();
  }

  double now = 1'800'000'000.0;
  SdlGlBackend* backend = nullptr;
  bool opened = false;
};

TEST_F(AdsPreviewTest, BannerThenTheIdleInterstitialOverTheGame) {
  ASSERT_TRUE(opened) << "no offscreen GL context";
  Wait(6);  // past the banner's start delay of 5 s
  Advertisement* ads = Advertisement::Instance();
  ASSERT_NE(ads, nullptr);
  ASSERT_TRUE(ads->IsBannerDisplayed());
  EXPECT_EQ(CorvaneTools::Menus::Utils::SafeArea::AdsHeight(), 168.0f) << "the screens make room";
  ASSERT_NE(LevelController::Instance(), nullptr) << "the level is up behind the banner";
  const FrameImage banner = Capture("ads-banner.png");
  ASSERT_EQ(banner.height, 1920);
  EXPECT_TRUE(capture::NearHex(capture::PixelAt(banner, 20, 1920 - 20), "#1E293B")) << "the strip along the bottom";
  EXPECT_FALSE(capture::NearHex(capture::PixelAt(banner, 20, 1920 - 200), "#1E293B")) << "168 px high";

  ads->SetAutoAds(true, "idle");
  Wait(29);
  EXPECT_EQ(Placeholder(), nullptr) << "not before the idle time";
  for (int i = 0; i < 3 * 60 && !Placeholder(); ++i) Wait(1.0f / 60);
  auto* placeholder = Placeholder();
  ASSERT_NE(placeholder, nullptr) << "the placeholder after 30 s without a touch";
  auto* hide = placeholder->hideButton.Get();
  ASSERT_NE(hide, nullptr);
  Wait(1.5f - 1.0f / 60);
  const FrameImage shown = Capture("ads-interstitial.png");
  EXPECT_TRUE(capture::NearHex(capture::PixelAt(shown, 540, 300), "#0F172A", 0.1f)) << "the cover over the game";
  EXPECT_FALSE(hide->button->Interactable()) << "the hide button fills for 3 s first";
  EXPECT_GT(hide->HideImage->FillAmount(), 0.0f);
  EXPECT_LT(hide->HideImage->FillAmount(), 1.0f);
  Wait(2);
  Capture("ads-interstitial-ready.png");
  ASSERT_TRUE(hide->button->Interactable());
  hide->button->Press();
  Wait(0.5f);
  EXPECT_EQ(Placeholder(), nullptr);
  EXPECT_FALSE(ads->autoAdsDisplayed) << "the game goes on";
  EXPECT_NE(LevelController::Instance(), nullptr);
  Capture("ads-after.png");
}

}  // namespace
}  // namespace hr
