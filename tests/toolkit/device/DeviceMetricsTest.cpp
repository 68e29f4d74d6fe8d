// Device metrics: density figures with the 160 dpi fallback, the diagnostic line, the resolution
// scaling from a target density, the aspect ratio watch and the application-update detection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/DisplaySettings.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "tests/common/TestEngine.h"
#include "toolkit/device/DeviceMetrics.h"

namespace CorvaneTools::Core::Helpers::test {

namespace {

class DeviceMetricsTest : public hr::test::EngineTest {};

TEST_F(DeviceMetricsTest, DensityFiguresFollowTheDownScaleAndTheFallback) {
  struct Case {
    float reported, effective;
  };
  // A device reporting 0 (or nonsense below it) counts as 160 dpi.
  const Case cases[] = {{0, 160}, {-3, 160}, {320, 320}, {401.5f, 401.5f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(DpiHelper::Density(c.reported), c.effective) << c.reported;

  hr::Screen::SetSize(540, 960);
  hr::Screen::SetNativeResolution(1080, 1920);
  hr::Screen::SetDpi(440);
  hr::QualitySettings::SetResolutionScalingFixedDPIFactor(0.5f);
  // The window is half the native width and the scaling factor is 0.5 as well. The total is
  // expected to stay at 0.5, not to become their product, 0.25.
  EXPECT_FLOAT_EQ(DpiHelper::TotalResolutionDownScale(), 0.5f);
  // The reported density times the down-scale: 440 * 0.5 = 220, which is about 86.6 pixels per
  // centimetre.
  EXPECT_FLOAT_EQ(DpiHelper::RealDPI(), 220);
  EXPECT_FLOAT_EQ(DpiHelper::FixedTargetDPI(), 440);
  EXPECT_FLOAT_EQ(DpiHelper::PixelPerCentimeter(), 220 / 2.54f);
  EXPECT_FLOAT_EQ(Device::ResolutionDownScale(), 0.5f);
  EXPECT_FLOAT_EQ(Device::ResolutionDpi(), 220);
  EXPECT_FLOAT_EQ(Device::PxPerCm(), 220 / 2.54f);
  EXPECT_FLOAT_EQ(Device::FixedTargetDpi(), 440);
  // This diagonal is in pixels, not inches, and comes from the window rather than the native
  // display: about 1101.5.
  EXPECT_FLOAT_EQ(Device::DeviceDiagonal(), std::sqrt(540.0f * 540 + 960.0f * 960));
  // The whole text is compared, so a change of wording, order or number format fails here. The
  // last figure is the window size scaled once more, 540x960 * 0.5 = 270x480.
  EXPECT_EQ(DpiHelper::GetResolutionInfo(),
            "Resolution = 540x960 : native display = 1080x1920 : screen.dpi = 440 : resfactor = 0.5 : "
            "totalResDownScale = 0.5 : fixedTargetDPI = 440 : RealDPI = 220 : ResDownScale = 270x480");
}

TEST_F(DeviceMetricsTest, PhoneOrTabletFromTheDiagonalInInches) {
  struct Case {
    int w, h;
    float dpi;
    bool phone;
  };
  // The first and last cases share one resolution, with a diagonal of about 2203 pixels: 2203 /
  // 440 is about 5.0 and 2203 / 160 about 13.8. The density alone turns the phone into a tablet.
  const Case cases[] = {
      {1080, 1920, 440, true},   // about 5 inches
      {1536, 2048, 264, false},  // about 9.7 inches
      {1080, 1920, 160, false},  // the density of a screen that reports none: about 13.8 inches
  };
  for (const Case& c : cases) {
    hr::Screen::SetSize(c.w, c.h);
    // Native size equals window size, so no down-scale alters the density that each case sets.
    hr::Screen::SetNativeResolution(c.w, c.h);
    hr::Screen::SetDpi(c.dpi);
    EXPECT_EQ(Device::IsPhone(), c.phone) << c.w << "x" << c.h << " at " << c.dpi;
    EXPECT_EQ(Device::IsTablet(), !c.phone);
  }
}

TEST_F(DeviceMetricsTest, PlatformSettingsScaleFromTheTargetDensity) {
  struct Case {
    const char* note;
    int32_t android, ios;
    float factor;
  };
  // The factor is the target over the reference density, 145 / 290 = 0.5. The differing second
  // value in that case shows that the Android field is the one used here. A target of 0 leaves the
  // factor as it was.
  const Case cases[] = {{"reference", 290, 290, 1}, {"half", 145, 400, 0.5f}, {"refused", 0, 290, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    // Both settings are static and outlive each case. Without the reset the refused case would
    // find the 0.5 of the case before it and not 1.
    hr::QualitySettings::SetResolutionScalingFixedDPIFactor(1);
    PlatformSettings::downScaleTargetDPI = PlatformSettings::refDPI;
    hr::GameObject& go = hr::GameObject::Create("Settings");
    // The component reads its targets as it wakes, so the object stays inactive until both fields
    // are set.
    go.SetActive(false);
    auto& settings = go.AddComponent<PlatformSettings>();
    settings.androidTargetDPI = c.android;
    settings.iosTargetDPI = c.ios;
    go.SetActive(true);  // wakes
    EXPECT_FLOAT_EQ(hr::QualitySettings::ResolutionScalingFixedDPIFactor(), c.factor);
  }
  auto& rate = hr::GameObject::Create("Rate").AddComponent<SetTargetFrameRate>();
  // Set after the component was added to an active object, and still in time, because the rate is
  // applied once frames run.
  rate.targetFrameRate = 30;
  Step();
  EXPECT_EQ(hr::Application::TargetFrameRate(), 30);
}

TEST_F(DeviceMetricsTest, RotationRaisesRatioChangedOnceInTheFirstFrameWithTheNewAspect) {
  hr::Screen::SetSize(540, 960);
  EXPECT_EQ(Device::Instance(), nullptr) << "made at start-up, never on access";
  hr::GameObject::Create("Device").AddComponent<Device>();
  ASSERT_NE(Device::Instance(), nullptr);
  EXPECT_FLOAT_EQ(Device::Ratio(), 540.0f / 960);
  int changes = 0;
  Device::OnRatioChanged().Add([&] { ++changes; });
  Step(3);
  EXPECT_EQ(changes, 0);
  hr::Screen::SetSize(960, 540);
  // Changing the screen size raises nothing by itself; Device notices the new aspect during the
  // next frame.
  EXPECT_EQ(changes, 0);
  Step();
  EXPECT_EQ(changes, 1);
  EXPECT_FLOAT_EQ(Device::Ratio(), 960.0f / 540);
  Step(5);
  EXPECT_EQ(changes, 1);
}

TEST_F(DeviceMetricsTest, FirstRunReportsAnUpdateFromZeroAndTheVersionIsStored) {
  // Must come before the component is added, because detection is already complete when
  // AddComponent returns; no frame is stepped in this test.
  hr::Application::SetVersion("1.4.0");
  std::vector<std::string> calls;
  EXPECT_EQ(AppVersion::Instance(), nullptr) << "made at start-up, never on access";
  hr::GameObject::Create("AppVersion").AddComponent<AppVersion>();
  AppVersion* version = AppVersion::Instance();
  ASSERT_NE(version, nullptr);
  EXPECT_TRUE(AppVersion::isInitialized);
  EXPECT_TRUE(AppVersion::hasBeenUpdated);
  // With no stored version the previous one counts as 0.0.0, so a first run is reported as an
  // update.
  EXPECT_EQ(AppVersion::previousVersion, "0.0.0");
  EXPECT_EQ(AppVersion::currentVersion, "1.4.0");
  EXPECT_EQ(hr::Prefs::GetString("AppVersion"), "1.4.0");
  // After the detection a callback runs at once.
  version->WhenUpdated([&](const std::string& p, const std::string& c) { calls.push_back(p + ">" + c); });
  EXPECT_EQ(calls, std::vector<std::string>{"0.0.0>1.4.0"});
}

TEST_F(DeviceMetricsTest, VersionChecksAcrossRuns) {
  struct Case {
    const char* stored;  // null: nothing stored
    const char* current;
    bool updated;
  };
  const Case cases[] = {{nullptr, "2.0.0", true}, {"2.0.0", "2.0.0", false}, {"2.0.0", "2.1.0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    hr::Prefs::DeleteAll();
    if (c.stored) hr::Prefs::SetString("AppVersion", c.stored);
    // Destroy is deferred, so the step below is needed to remove the old instance before the
    // statics are reset and a new one is made.
    if (AppVersion* previous = AppVersion::Instance()) hr::Destroy(previous->GetGameObject());
    Step();
    // The statics outlive the component. Resetting them keeps the first case's hasBeenUpdated from
    // reaching the second, which expects false.
    AppVersion::ResetStatics();
    hr::Application::SetVersion(c.current);
    int calls = 0;
    hr::GameObject::Create("AppVersion").AddComponent<AppVersion>();
    AppVersion* version = AppVersion::Instance();
    version->WhenUpdated([&](const std::string&, const std::string&) { ++calls; });
    EXPECT_EQ(AppVersion::hasBeenUpdated, c.updated);
    EXPECT_EQ(calls, c.updated ? 1 : 0) << "no update: the callback is never called";
    // The current version ends up stored in every case, whether or not an update was found, ready
    // for the next run's comparison.
    EXPECT_EQ(hr::Prefs::GetString("AppVersion"), c.current);
  }
}

}  // namespace
}  // namespace CorvaneTools::Core::Helpers::test
