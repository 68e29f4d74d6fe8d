// The SDL2 + OpenGL backend: a resizable, high-DPI aware window (540x960 portrait by default) with a
// GL 3.3 core context (GLES 3.0 when asked or when core is refused), SDL events pushed to the input
// source (mouse = finger 0, touch fingers) and application focus / pause / quit notifications, the
// screen size, and drawing of the frame description. With SDL_VIDEODRIVER=offscreen and a hidden
// window it renders without a display server through the same code.
#pragma once

#include <atomic>
#include <memory>

#include "engine/backend/Backend.h"
#include "engine/render/FrameBuilder.h"

struct SDL_Window;
union SDL_Event;

namespace hr {

namespace gl {
class GlRenderer;
}

class SdlGlBackend : public Backend {
 public:
  SdlGlBackend();
  ~SdlGlBackend() override;

  const char* Name() const override { return "sdl_gl"; }
  [[nodiscard]] bool Open(const BackendSettings& settings) override;
  void Close() override;
  bool IsOpen() const override { return window_ != nullptr; }
  bool CanRender() const override { return renderer_ != nullptr; }
  bool Suspended() const override { return background_.load() || minimized_; }
  void WaitForEvents(int timeoutMs) override;
  float RefreshRate() const override;
  bool Vsync() const override { return vsync_; }
  FrameImage Capture() override;
  bool SaveScreenshot(const std::filesystem::path& path) override;

  void OnInput() override;
  void OnRender() override;

  // "OpenGL 3.3 core" or "OpenGL ES 3.0" plus the driver's version string.
  const std::string& ContextDescription() const { return contextDescription_; }
  bool IsGles() const { return gles_; }
  // SDL's video driver ("x11", "wayland", "offscreen", "Android"...).
  const std::string& VideoDriver() const { return videoDriver_; }
  // Whether anyone can see the window: not on SDL's offscreen driver.
  bool ShowsOnScreen() const { return window_ && videoDriver_ != "offscreen"; }
  // Samples per pixel the frames are drawn with (1: none).
  int Samples() const;
  // The drawable size in pixels.
  int PixelWidth() const { return pixelWidth_; }
  int PixelHeight() const { return pixelHeight_; }

  // Builds the current frame and draws it (no swap). Returns the draw calls made.
  int DrawFrame();
  // The last frame description built.
  const RenderFrame& LastFrame() const { return frame_; }

 private:
  void UpdateScreen();
  void PumpEvents();
  void Handle(const SDL_Event& e);
  void EnterBackground();
  void EnterForeground();
  // A lost context (Android) takes every GL object with it: the renderer is made again.
  void RebuildRenderer();
  // The platform's lifecycle events as SDL sends them, before they are queued (iOS needs that).
  static int WatchEvents(void* self, SDL_Event* e);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<gl::GlRenderer> renderer_;
  FrameBuilder builder_;
  RenderFrame frame_;
  std::string contextDescription_;
  std::string videoDriver_;
  bool gles_ = false;
  bool vsync_ = false;
  bool paused_ = false;     // the engine was told the application paused
  bool minimized_ = false;  // a desktop window minimised
  // Set from the event watch, which may run on the platform's thread (Android's activity callbacks).
  std::atomic<bool> background_{false};
  std::atomic<bool> lowMemory_{false};
  bool watching_ = false;
  unsigned long thread_ = 0;       // the thread that opened the window (and runs the frame loop)
  bool presentedContent_ = false;  // a frame with something in it has been shown
  int pixelWidth_ = 0, pixelHeight_ = 0;
  int windowSamples_ = 0;  // the window's own multisampling (0: the renderer's target does it)
};

}  // namespace hr
