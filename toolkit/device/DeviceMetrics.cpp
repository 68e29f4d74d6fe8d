/*
 * Turns screen size and density into the figures the toolkit works with, and keeps start-up and
 * per-frame state in statics. PlatformSettings writes the engine's scaling factor, which both
 * fixed-target figures divide by, so those follow whichever component awoke last. DpiHelper holds
 * the density arithmetic, and Device builds its own figures on it. Device seeds its ratio in Awake
 * before Update compares against it. AppVersion must read the stored version before overwriting
 * it. A process-reset hook puts the statics back.
 */
#include "toolkit/device/DeviceMetrics.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Application.h"
#include "engine/platform/DisplaySettings.h"
#include "engine/platform/NumberFormat.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"
#include "engine/reflect/Reflect.h"

namespace CorvaneTools::Core::Helpers {

namespace {
float ScreenRatio() { return static_cast<float>(hr::Screen::Width()) / static_cast<float>(hr::Screen::Height()); }
}  // namespace

void PlatformSettings::Awake() {
  // The iOS target applies on iOS: reading Android's there would ignore what the designer set.
  const int32_t target = std::strcmp(hr::Application::Platform(), "iOS") == 0 ? iosTargetDPI : androidTargetDPI;
  // A refused target leaves the static value alone, so a target accepted from an earlier component
  // still applies below.
  if (target <= 0) {
    hr::Log::Warningf("PlatformSettings on {}: a target density of {} is refused; it stays {}", DebugPath(), target,
                      downScaleTargetDPI);
  } else {
    downScaleTargetDPI = target;
  }
  ApplyTargetDPI();
}

void PlatformSettings::ApplyTargetDPI() {
  // Both operands are cast because integer division would give 0 for any target under 290; a
  // target of 145 gives 0.5.
  hr::QualitySettings::SetResolutionScalingFixedDPIFactor(static_cast<float>(downScaleTargetDPI) /
                                                          static_cast<float>(refDPI));
}

void SetTargetFrameRate::Start() { hr::Application::SetTargetFrameRate(targetFrameRate); }

namespace DpiHelper {

// A NaN fails the comparison too, so callers always divide by a positive density.
float Density(float reported) { return reported > 0 ? reported : fallbackDpi; }
float TotalResolutionDownScale() {
  return static_cast<float>(hr::Screen::Width()) / static_cast<float>(hr::Screen::NativeWidth());
}
float RealDPI() { return TotalResolutionDownScale() * Density(hr::Screen::Dpi()); }
// At half width on a 400 dpi display RealDPI is 200; with a factor of 0.5 this gives 400.
float FixedTargetDPI() { return RealDPI() / hr::QualitySettings::ResolutionScalingFixedDPIFactor(); }
float PixelPerCentimeter() { return RealDPI() / centimeterPerInch; }

std::string GetResolutionInfo() {
  const int w = hr::Screen::Width(), h = hr::Screen::Height();
  const float down = TotalResolutionDownScale();
  return fmt::format(
      "Resolution = {}x{} : native display = {}x{} : screen.dpi = {} : resfactor = {} : totalResDownScale = {} : "
      "fixedTargetDPI = {} : RealDPI = {} : ResDownScale = {}x{}",
      w, h, hr::Screen::NativeWidth(), hr::Screen::NativeHeight(), hr::Screen::Dpi(),
      hr::QualitySettings::ResolutionScalingFixedDPIFactor(), hr::NumberFormat::Format(down, "0.0"),
      hr::NumberFormat::Format(FixedTargetDPI(), "0"), hr::NumberFormat::Format(RealDPI(), "0"),
      hr::NumberFormat::Format(down * static_cast<float>(w), "0"),
      hr::NumberFormat::Format(down * static_cast<float>(h), "0"));
}

}  // namespace DpiHelper

hr::Event<>& Device::OnRatioChanged() {
  // Built on the first call, so other static initialisers can subscribe whatever the
  // initialisation order.
  static hr::Event<> event;
  return event;
}

float Device::ResolutionDownScale() { return DpiHelper::TotalResolutionDownScale(); }
float Device::ResolutionDpi() { return DpiHelper::Density(hr::Screen::Dpi()) * ResolutionDownScale(); }
float Device::PxPerCm() { return ResolutionDpi() / inchToCm; }
float Device::FixedTargetDpi() { return ResolutionDpi() / hr::QualitySettings::ResolutionScalingFixedDPIFactor(); }
float Device::DeviceDiagonal() {
  const auto w = static_cast<float>(hr::Screen::Width()), h = static_cast<float>(hr::Screen::Height());
  return std::sqrt(w * w + h * h);
}
// Uses native pixels, so down-scaling the resolution does not change the answer. 1080x1920 at 400
// dpi is about 2203 / 400 = 5.5 inches, a phone; exactly 6.5 is a tablet.
bool Device::IsPhone() {
  const auto w = static_cast<float>(hr::Screen::NativeWidth()), h = static_cast<float>(hr::Screen::NativeHeight());
  return std::sqrt(w * w + h * h) / DpiHelper::Density(hr::Screen::Dpi()) < minTabletDiagonal;
}

void Device::Awake() {
  SingletonAutoInitialize<Device>::Awake();
  // Seeding both values keeps the first Update from reporting a change when the screen is still
  // the same.
  ratio = ScreenRatio();
  b_ratio = ratio;
}

void Device::Update() {
  b_ratio = ScreenRatio();
  // Exact comparison works because equal sizes give equal quotients. Going from 1080x1920 to
  // 540x960 raises nothing, as both are 0.5625.
  if (b_ratio == ratio) return;
  // Stored before the event, so handlers calling Ratio() read the new value.
  ratio = b_ratio;
  OnRatioChanged().Invoke();
}

void AppVersion::Awake() {
  SingletonAutoInitialize<AppVersion>::Awake();
  // The flag is static, so a later instance does not compare again with the version already
  // stored.
  if (!isInitialized) Initialize();
}

void AppVersion::Initialize() {
  // With nothing stored the default differs from any version but "0.0.0", so a first run counts as
  // an update.
  previousVersion = hr::Prefs::GetString("AppVersion", "0.0.0");
  currentVersion = hr::Application::Version();
  hasBeenUpdated = previousVersion != currentVersion;
  if (hasBeenUpdated) {
    std::vector<UpdatedCallback> pending;
    pending.swap(whenUpdated);
    for (auto& callback : pending)
      if (callback) callback(previousVersion, currentVersion);
  }
  isInitialized = true;
  // Only the preference is overwritten; previousVersion keeps the old value for callbacks
  // registered later.
  hr::Prefs::SetString("AppVersion", currentVersion);
  // Written now, so a run that ends without the quit save does not report the same update again.
  if (hasBeenUpdated) (void)hr::Prefs::Save();
}

// Once initialised without an update, the callback is dropped; an empty one is ignored.
void AppVersion::WhenUpdated(UpdatedCallback callback) {
  if (!callback) return;
  if (!isInitialized) {
    whenUpdated.push_back(std::move(callback));
  } else if (hasBeenUpdated) {
    callback(previousVersion, currentVersion);
  }
}

void AppVersion::ResetStatics() {
  SingletonAutoInitialize<AppVersion>::ResetStatics();
  hasBeenUpdated = false;
  previousVersion.clear();
  currentVersion.clear();
  isInitialized = false;
}

namespace {
// The constant exists only to register the hook during static initialisation.
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("Device metrics", [] {
  PlatformSettings::downScaleTargetDPI = PlatformSettings::refDPI;
  Device::ratio = Device::b_ratio = 0;
  Device::OnRatioChanged().Clear();
  AppVersion::ResetStatics();
});
}  // namespace

}  // namespace CorvaneTools::Core::Helpers

HR_REFLECT(CorvaneTools::Core::Helpers::PlatformSettings) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(iosTargetDPI);
  HR_FIELD(androidTargetDPI);
}
HR_REFLECT(CorvaneTools::Core::Helpers::SetTargetFrameRate) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(targetFrameRate);
}
HR_REFLECT(CorvaneTools::Core::Helpers::Device) { HR_BASE(hr::Behaviour); }
HR_REFLECT(CorvaneTools::Core::Helpers::AppVersion) { HR_BASE(hr::Behaviour); }
