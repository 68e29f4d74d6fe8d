// Device utilities: the resolution down-scaling from a target density (PlatformSettings), the
// target frame rate (SetTargetFrameRate), density figures with a diagnostic line (DpiHelper), the
// screen's aspect ratio watched every frame (Device) and the detection of an application update
// since the last run (AppVersion, with the preference "AppVersion").
//
// A density the screen reports as 0 or less counts as 160 dpi everywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "toolkit/core/SingletonAutoInitialize.h"

namespace CorvaneTools::Core::Helpers {

// Scene component: scales the resolution so the screen is drawn at the platform's target density.
class PlatformSettings : public hr::Behaviour {
 public:
  static constexpr int32_t refDPI = 290;
  int32_t iosTargetDPI = 290;
  int32_t androidTargetDPI = 290;
  static inline int32_t downScaleTargetDPI = refDPI;

  // Takes the target of the platform it runs on (iOS, else Android's) and applies it.
  void Awake() override;
  // The engine's fixed-DPI scaling factor = downScaleTargetDPI / 290.
  static void ApplyTargetDPI();
};

// Scene component: sets the engine's target frame rate when it starts.
class SetTargetFrameRate : public hr::Behaviour {
 public:
  int32_t targetFrameRate = 60;
  void Start() override;
};

namespace DpiHelper {
inline constexpr float fallbackDpi = 160.0f;
inline constexpr float centimeterPerInch = 2.54f;

// The reported density, or 160 when it is 0 or less.
float Density(float reported);
float TotalResolutionDownScale();  // screen width / native width
float RealDPI();
float FixedTargetDPI();
float PixelPerCentimeter();
// "Resolution = 1080x1920 : native display = ... : ResDownScale = 1080x1920"
std::string GetResolutionInfo();
}  // namespace DpiHelper

// Made before the first scene (register it with the start-up list) and kept across scene loads;
// raises OnRatioChanged in the first frame with a new aspect ratio.
class Device : public SingletonAutoInitialize<Device> {
 public:
  static constexpr float minTabletDiagonal = 6.5f;  // inches
  static constexpr float inchToCm = 2.54f;
  static constexpr float fallbackDpi = 160.0f;
  static inline float ratio = 0;    // width / height seen last
  static inline float b_ratio = 0;  // this frame's width / height
  static hr::Event<>& OnRatioChanged();

  static float ResolutionDownScale();
  static float ResolutionDpi();
  static float PxPerCm();
  static float FixedTargetDpi();
  static float DeviceDiagonal();  // pixels
  static float Ratio() { return ratio; }
  // A display under 6.5 inches across (native pixels over the density) is a phone.
  static bool IsPhone();
  static bool IsTablet() { return !IsPhone(); }

  void Awake() override;
  void Update() override;
};

// Made before the first scene (register it with the start-up list): compares the application's
// version with the one stored at the last run, and stores the current one.
class AppVersion : public SingletonAutoInitialize<AppVersion> {
 public:
  using UpdatedCallback = std::function<void(const std::string& previous, const std::string& current)>;
  static inline bool hasBeenUpdated = false;
  static inline std::string previousVersion;
  static inline std::string currentVersion;
  static inline bool isInitialized = false;
  std::vector<UpdatedCallback> whenUpdated;

  // At once after an update was detected; kept for the initialisation when it has not run yet.
  void WhenUpdated(UpdatedCallback callback);
  void Awake() override;
  static void ResetStatics();

 private:
  void Initialize();
};

}  // namespace CorvaneTools::Core::Helpers
