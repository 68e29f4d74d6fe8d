/*
 * Implements the backend contract without a window: Open only records the requested screen size
 * and insets, and capture requests end in a log line instead of a picture.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

namespace hr {

bool HeadlessBackend::Open(const BackendSettings& settings) {
  Screen::SetSize(settings.width, settings.height);
  if (settings.safeArea) Screen::SetSafeAreaInsets(*settings.safeArea);
  open_ = true;
  return true;
}

FrameImage HeadlessBackend::Capture() {
  if (!warned_) Log::Warning("Capture not available on headless");
  warned_ = true;
  return {};
}

bool HeadlessBackend::SaveScreenshot(const std::filesystem::path& path) {
  Log::Warningf("SaveScreenshot not available on headless ({} not written)", path.string());
  return false;
}

void HeadlessBackend::OnRender() {
  // Clearing the path makes one CaptureNextFrame request give one warning, not one per frame.
  if (!capturePath_.empty()) {
    SaveScreenshot(capturePath_);
    capturePath_.clear();
  }
}

}  // namespace hr
