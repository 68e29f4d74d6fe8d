#include "engine/backend/sdl_gl/SdlGlBackend.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <stb_image_write.h>
#include <cstdlib>

#include "engine/backend/sdl_gl/GlRenderer.h"
#include "engine/core/Log.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Screen.h"

namespace hr {

namespace {

// The GL drivers are loaded and unloaded behind our back; LeakSanitizer then reports their
// allocations as leaks from an unknown module. Pinning every loaded module keeps them mapped until
// exit so those reports resolve (and are not leaks of ours).
void PinLoadedModules() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

// SDL's video subsystem is started once and stopped at exit: restarting it for every window
// re-creates the GL driver's worker threads each time, which LeakSanitizer's exit scan trips over.
bool sdlStarted = false;

}  // namespace

SdlGlBackend::SdlGlBackend() = default;
SdlGlBackend::~SdlGlBackend() { Close(); }

bool SdlGlBackend::Open(const BackendSettings& settings) {
  if (window_) return true;
  if (settings.width <= 0 || settings.height <= 0) {
    Log::Errorf("SdlGlBackend.Open: window size {}x{} is not positive", settings.width, settings.height);
    return false;
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (!sdlStarted && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Errorf("SdlGlBackend.Open: SDL_Init failed: {}", SDL_GetError());
    return false;
  }
  if (!sdlStarted) std::atexit(SDL_Quit);
  sdlStarted = true;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;

  // Desktop GL 3.3 core first (GLES first when asked), the other as the fallback.
  for (int attempt = 0; attempt < 2 && !context_; ++attempt) {
    const bool es = (attempt == 0) == settings.preferGles;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags);
    if (!window_) {
      Log::Warningf("SdlGlBackend.Open: no window for {}: {}", es ? "GLES 3.0" : "GL 3.3 core", SDL_GetError());
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      Log::Warningf("SdlGlBackend.Open: no {} context: {}", es ? "GLES 3.0" : "GL 3.3 core", SDL_GetError());
      SDL_DestroyWindow(window_);
      window_ = nullptr;
      continue;
    }
    gles_ = es;
  }
  if (!context_) {
    Log::Error("SdlGlBackend.Open: neither a GL 3.3 core nor a GLES 3.0 context could be made");
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  PinLoadedModules();
  SDL_GL_SetSwapInterval(settings.vsync && !settings.hidden ? 1 : 0);
  contextDescription_ = std::string(gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " (" +
                        reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ")";
  renderer_ = std::make_unique<gl::GlRenderer>();
  if (!renderer_->Init(gles_)) {
    Log::Error("SdlGlBackend.Open: the renderer could not be set up");
    Close();
    return false;
  }
  if (!FontAtlas::Shared().IsLoaded()) FontAtlas::Shared().LoadDefault();
  UpdateScreen();
  Log::Infof("SdlGlBackend: {}x{} pixels, {}", pixelWidth_, pixelHeight_, contextDescription_);
  return true;
}

void SdlGlBackend::Close() {
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void SdlGlBackend::UpdateScreen() {
  if (!window_) return;
  SDL_GL_GetDrawableSize(window_, &pixelWidth_, &pixelHeight_);
  Screen::SetSize(pixelWidth_, pixelHeight_);
  // SDL2 reports no notch insets; the whole drawable is safe on desktop.
  Screen::SetSafeArea({0, 0, static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_)});
  float ddpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
    Screen::SetDpi(ddpi);
}

void SdlGlBackend::OnInput() {
  if (!window_) return;
  int winW = 1, winH = 1;
  SDL_GetWindowSize(window_, &winW, &winH);
  auto fromWindow = [&](int x, int y) {
    const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(std::max(winW, 1));
    const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(std::max(winH, 1));
    return Vector2(static_cast<float>(x) * sx, static_cast<float>(winH - y) * sy);
  };
  auto fromTouch = [&](float x, float y) {
    return Vector2(x * static_cast<float>(pixelWidth_), (1 - y) * static_cast<float>(pixelHeight_));
  };
  Engine* engine = Engine::TryCurrent();
  InputSource* input = engine ? &InputSource::Of(*engine) : nullptr;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        if (engine) engine->RequestQuit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        if (input) input->CancelAll();
        if (engine && !paused_) engine->SendApplicationPause(true);
        paused_ = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (engine && paused_) engine->SendApplicationPause(false);
        paused_ = false;
        break;
      case SDL_APP_TERMINATING:
        if (engine) engine->RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (engine) engine->SendApplicationFocus(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // A finger held while focus goes would otherwise never lift.
            if (input) input->CancelAll();
            if (engine) engine->SendApplicationFocus(false);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            if (engine && !paused_) engine->SendApplicationPause(true);
            paused_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
            if (engine && paused_) engine->SendApplicationPause(false);
            paused_ = false;
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            UpdateScreen();
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (input && e.button.which != SDL_TOUCH_MOUSEID) {
          const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
          input->PushMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, fromWindow(e.button.x, e.button.y));
        }
        break;
      case SDL_MOUSEMOTION:
        if (input && e.motion.which != SDL_TOUCH_MOUSEID) input->PushMouseMove(fromWindow(e.motion.x, e.motion.y));
        break;
      case SDL_FINGERDOWN:
        if (input) input->PushPlatformDown(e.tfinger.fingerId, fromTouch(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERMOTION:
        if (input) input->PushPlatformMove(e.tfinger.fingerId, fromTouch(e.tfinger.x, e.tfinger.y));
        break;
      case SDL_FINGERUP:
        if (input) input->PushPlatformUp(e.tfinger.fingerId, fromTouch(e.tfinger.x, e.tfinger.y));
        break;
      default:
        break;
    }
  }
}

int SdlGlBackend::DrawFrame() {
  if (!renderer_) return 0;
  SDL_GL_MakeCurrent(window_, context_);
  builder_.Build(frame_, pixelWidth_, pixelHeight_);
  lastStats_ = frame_.stats;
  lastDrawCalls_ = renderer_->Draw(frame_);
  return lastDrawCalls_;
}

void SdlGlBackend::OnRender() {
  if (!renderer_) return;
  const bool capture = !capturePath_.empty();
  if (!renderEveryFrame && !capture) return;
  DrawFrame();
  if (capture) {
    FrameImage img;
    img.width = pixelWidth_;
    img.height = pixelHeight_;
    renderer_->ReadPixels(img.width, img.height, img.rgba);
    const auto path = capturePath_;
    capturePath_.clear();
    if (!stbi_write_png(path.string().c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4))
      Log::Errorf("SdlGlBackend: could not write the screenshot {}", path.string());
    else
      Log::Infof("SdlGlBackend: wrote {} ({}x{}, {} draw calls)", path.string(), img.width, img.height, lastDrawCalls_);
  }
  SDL_GL_SwapWindow(window_);
}

FrameImage SdlGlBackend::Capture() {
  FrameImage img;
  if (!renderer_) {
    Log::Warning("SdlGlBackend.Capture: the backend is not open");
    return img;
  }
  DrawFrame();
  img.width = pixelWidth_;
  img.height = pixelHeight_;
  renderer_->ReadPixels(img.width, img.height, img.rgba);
  return img;
}

bool SdlGlBackend::SaveScreenshot(const std::filesystem::path& path) {
  const FrameImage img = Capture();
  if (img.Empty()) return false;
  if (!stbi_write_png(path.string().c_str(), img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
    Log::Errorf("SdlGlBackend: could not write the screenshot {}", path.string());
    return false;
  }
  return true;
}

}  // namespace hr
