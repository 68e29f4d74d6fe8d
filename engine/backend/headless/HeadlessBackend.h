// The headless backend: no window, no drawing. Pure-logic runs and tests use it; every call is
// neutral and the ones that cannot do their job say so once in the log.
#pragma once

#include "engine/backend/Backend.h"

namespace hr {

class HeadlessBackend : public Backend {
 public:
  const char* Name() const override { return "headless"; }
  [[nodiscard]] bool Open(const BackendSettings& settings) override;
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  bool CanRender() const override { return false; }
  FrameImage Capture() override;
  bool SaveScreenshot(const std::filesystem::path& path) override;
  void OnRender() override;

 private:
  bool open_ = false;
  bool warned_ = false;
};

}  // namespace hr
