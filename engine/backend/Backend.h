// The backend contract: a window (or none), the event pump and drawing. A backend is an engine
// Subsystem: OnInput pumps the platform's events, OnRender draws the frame. Two implementations:
// "sdl_gl" (SDL2 window + OpenGL 3.3 core / GLES 3.0) and "headless" (no window; every call is
// neutral and says so in the log when it cannot do what was asked).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Math.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderFrame.h"

namespace hr {

struct BackendSettings {
  int width = 540;  // window size in points (portrait by default)
  int height = 960;
  std::string title = "Hoop Run";
  // No visible window: draw into an offscreen surface (for captures). With SDL_VIDEODRIVER=offscreen
  // this needs no display server.
  bool hidden = false;
  // Use SDL's offscreen video driver (no display server) unless SDL_VIDEODRIVER names another.
  bool offscreen = false;
  bool vsync = true;
  // Prefer a GLES 3.0 context over desktop GL 3.3 core (the phone path, on desktop for testing).
  bool preferGles = false;
  // Screen insets to apply (a simulated notch and home bar); unset: the platform's are kept.
  std::optional<Screen::Insets> safeArea;
};

// An RGBA8 image, top row first. (Not "Image": that is the UI's image component.)
struct FrameImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool Empty() const { return rgba.empty(); }
};

class Backend : public Subsystem {
 public:
  // Before the input source, so events pumped this frame are read this frame.
  FrameOrder Order() const override { return FrameOrder::Window; }

  virtual const char* Name() const = 0;
  // Opens the window and graphics; false (logged with the reason) when it cannot.
  [[nodiscard]] virtual bool Open(const BackendSettings& settings) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Whether frames can be drawn at all.
  virtual bool CanRender() const = 0;
  // In the background (a phone app sent away, a minimised window): nothing is drawn, and the frame
  // loop should not step until the foreground returns.
  virtual bool Suspended() const { return false; }
  // Waits up to timeoutMs for platform events and handles them (used while suspended).
  virtual void WaitForEvents(int timeoutMs) { (void)timeoutMs; }
  // The display's frames a second; 0 when the platform does not say (or there is no display).
  virtual float RefreshRate() const { return 0; }
  // Whether the swap was set to wait for the display (vsync).
  virtual bool Vsync() const { return false; }

  // Builds and draws the current state now and reads it back; an empty image when not available.
  virtual FrameImage Capture() = 0;
  // Capture() written as PNG; false (logged) on failure.
  virtual bool SaveScreenshot(const std::filesystem::path& path) = 0;
  // The next OnRender also writes its frame to path.
  void CaptureNextFrame(std::filesystem::path path) { capturePath_ = std::move(path); }

  // Drawn every frame in OnRender when true (a window); headless captures draw only when asked.
  bool renderEveryFrame = true;

  const FrameStats& LastFrameStats() const { return lastStats_; }
  // Draw calls issued for the last frame drawn (counted at the GL calls).
  int LastDrawCalls() const { return lastDrawCalls_; }
  // Frames drawn to the screen since the backend opened (captures by Capture() not counted).
  uint64_t FramesPresented() const { return framesPresented_; }

 protected:
  std::filesystem::path capturePath_;
  FrameStats lastStats_;
  int lastDrawCalls_ = 0;
  uint64_t framesPresented_ = 0;
};

}  // namespace hr
