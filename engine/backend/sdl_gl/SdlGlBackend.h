// The SDL2 + OpenGL backend: a resizable, high-DPI aware window (540x960 portrait by default) with a
// GL 3.3 core context (GLES 3.0 when asked or when core is refused), SDL events pushed to the input
// source (mouse = finger 0, touch fingers) and application focus / pause / quit notifications, the
// screen size, and drawing of the frame description. With SDL_VIDEODRIVER=offscreen and a hidden
// window it renders without a display server through the same code.
#pragma once

#include <memory>

#include "engine/backend/Backend.h"
#include "engine/render/FrameBuilder.h"

struct SDL_Window;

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
  FrameImage Capture() override;
  bool SaveScreenshot(const std::filesystem::path& path) override;

  void OnInput() override;
  void OnRender() override;

  // "OpenGL 3.3 core" or "OpenGL ES 3.0" plus the driver's version string.
  const std::string& ContextDescription() const { return contextDescription_; }
  bool IsGles() const { return gles_; }
  // The drawable size in pixels.
  int PixelWidth() const { return pixelWidth_; }
  int PixelHeight() const { return pixelHeight_; }

  // Builds the current frame and draws it (no swap). Returns the draw calls made.
  int DrawFrame();
  // The last frame description built.
  const RenderFrame& LastFrame() const { return frame_; }

 private:
  void UpdateScreen();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<gl::GlRenderer> renderer_;
  FrameBuilder builder_;
  RenderFrame frame_;
  std::string contextDescription_;
  bool gles_ = false;
  bool paused_ = false;
  int pixelWidth_ = 0, pixelHeight_ = 0;
};

}  // namespace hr
