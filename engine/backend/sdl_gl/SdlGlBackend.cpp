#include "engine/backend/sdl_gl/SdlGlBackend.h"

#include <optional>

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

// Module pinning is for LeakSanitizer on the desktop; <link.h> does not exist on iOS.
#if defined(__linux__) && !defined(__ANDROID__)
#define HR_PIN_MODULES 1
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/backend/sdl_gl/GlRenderer.h"
#include "engine/backend/sdl_gl/SdlPlatform.h"
#include "engine/core/Log.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Screen.h"

namespace hr {

namespace {

// The GL drivers are loaded and unloaded behind our back; LeakSanitizer then reports their
// allocations as leaks from an unknown module. Pinning every loaded module keeps them mapped until
// exit so those reports resolve (and are not leaks of ours).
void PinLoadedModules() {
#ifdef HR_PIN_MODULES
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}

// A phone, or a browser (on a phone it takes touches; a desktop browser's mouse comes as touches too).
bool DevicePlatform() {
  const std::string_view p = SDL_GetPlatform();
  return p == "Android" || p == "iOS" || p == "Emscripten";
}

// SDL's video subsystem is started once and stopped at exit: restarting it for every window
// re-creates the GL driver's worker threads each time, which LeakSanitizer's exit scan trips over.
bool sdlStarted = false;

#ifdef __EMSCRIPTEN__
constexpr bool kBrowser = true;
#else
constexpr bool kBrowser = false;
#endif

// Samples per pixel for smooth edges, where the context offers them.
constexpr int kSamples = 4;

}  // namespace

SdlGlBackend::SdlGlBackend() = default;
int SdlGlBackend::Samples() const { return renderer_ ? renderer_->Samples() : 1; }
SdlGlBackend::~SdlGlBackend() { Close(); }

bool SdlGlBackend::Open(const BackendSettings& settings) {
  if (window_) return true;
  if (settings.width <= 0 || settings.height <= 0) {
    Log::Errorf("SdlGlBackend.Open: window size {}x{} is not positive", settings.width, settings.height);
    return false;
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#ifdef __EMSCRIPTEN__
  // In a desktop browser the mouse is the finger: the game there takes touches (DevicePlatform).
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
#else
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#endif
  // The back key reaches the game (it quits) instead of finishing the activity behind its back.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // A normal-priority hint: SDL_VIDEODRIVER in the environment still wins.
  if (settings.offscreen && !sdlStarted) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (!sdlStarted && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Errorf("SdlGlBackend.Open: SDL_Init failed: {}", SDL_GetError());
    return false;
  }
  if (!sdlStarted) std::atexit(SDL_Quit);
  sdlStarted = true;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;

  // Desktop GL 3.3 core first (GLES first when asked), the other as the fallback; a visible window
  // asks for 4x multisampling first and goes on without it. A hidden one draws into the renderer's
  // own multisampled target, so captures look the same whatever surfaces the driver offers.
  // (Mesa leaks a multisampled offscreen surface at exit; the renderer's target does the same job.)
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool offscreenDriver = driver && std::string_view(driver) == "offscreen";
  for (int attempt = 0; attempt < 4 && !context_; ++attempt) {
    const bool es = (attempt < 2) == settings.preferGles;
    const bool msaa = attempt % 2 == 0;
    if (msaa && (settings.hidden || offscreenDriver)) continue;
#ifdef HR_GL_SYSTEM_GLES
    if (!es) continue;  // the system's GLES library serves GLES contexts only
#endif
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, msaa ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, msaa ? kSamples : 0);
    const char* what = es ? "GLES 3.0" : "GL 3.3 core";
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                               settings.height, flags);
    if (!window_) {
      Log::Warningf("SdlGlBackend.Open: no window for {}{}: {}", what, msaa ? " with multisampling" : "",
                    SDL_GetError());
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      Log::Warningf("SdlGlBackend.Open: no {} context{}: {}", what, msaa ? " with multisampling" : "", SDL_GetError());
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
  // A driver may refuse vsync; the frame loop then paces itself (FramePacer). A browser paces the
  // frames itself (requestAnimationFrame), so it counts as paced by the display.
  if (kBrowser) {
    vsync_ = true;
  } else {
    vsync_ = settings.vsync && !settings.hidden && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
    if (!vsync_) SDL_GL_SetSwapInterval(0);
  }
  contextDescription_ = std::string(gles_ ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " (" +
                        reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ")";
  windowSamples_ = 0;
  if (SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &windowSamples_) != 0) windowSamples_ = 0;
  renderer_ = std::make_unique<gl::GlRenderer>();
  if (!renderer_->Init(gles_, windowSamples_ > 1 ? 0 : kSamples, windowSamples_)) {
    Log::Error("SdlGlBackend.Open: the renderer could not be set up");
    Close();
    return false;
  }
  if (!FontAtlas::Shared().IsLoaded()) FontAtlas::Shared().LoadDefault();
  // The platform decides how fingers arrive: the desktop plays the editor (the mouse is the finger),
  // a phone is a device (touches).
  Application::SetIsEditor(!DevicePlatform());
  if (settings.safeArea) Screen::SetSafeAreaInsets(*settings.safeArea);
  UpdateScreen();
  thread_ = SDL_ThreadID();
  background_ = false;
  minimized_ = false;
  presentedContent_ = false;
  framesPresented_ = 0;
  SDL_AddEventWatch(&SdlGlBackend::WatchEvents, this);
  watching_ = true;
  videoDriver_ = driver ? driver : "";
  Log::Infof("SdlGlBackend: {}x{} pixels, {}, {} ({})", pixelWidth_, pixelHeight_, contextDescription_,
             renderer_->Samples() > 1 ? fmt::format("{}x multisampling", renderer_->Samples()) : "no multisampling",
             windowSamples_ > 1 ? "the window's" : "the renderer's target");
  Log::Infof("SdlGlBackend: video driver {}", videoDriver_);
  return true;
}

void SdlGlBackend::Close() {
  if (watching_) SDL_DelEventWatch(&SdlGlBackend::WatchEvents, this);
  watching_ = false;
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void SdlGlBackend::UpdateScreen() {
  if (!window_) return;
  SDL_GL_GetDrawableSize(window_, &pixelWidth_, &pixelHeight_);
  // The safe area follows from the size and the insets the platform (or --safe-area) set.
  Screen::SetSize(pixelWidth_, pixelHeight_);
  float ddpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
    Screen::SetDpi(ddpi);
}

int SdlGlBackend::WatchEvents(void* self, SDL_Event* e) {
  auto* b = static_cast<SdlGlBackend*>(self);
  // On iOS these arrive from the system's callbacks and must be acted on before they return; on
  // Android they come from the activity's thread, where only the flags may be touched.
  const bool gameThread = SDL_ThreadID() == b->thread_;
  switch (e->type) {
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      b->background_ = true;
      if (gameThread) b->EnterBackground();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      b->background_ = false;
      if (gameThread) b->EnterForeground();
      break;
    case SDL_APP_LOWMEMORY:
      if (gameThread)
        Application::FreeRebuildableMemory();
      else
        b->lowMemory_ = true;
      break;
    case SDL_WINDOWEVENT:
      // A page sent to the background (another tab, the phone's home screen) gets no more animation
      // frames, so no event pump: it pauses (and saves) here, in the page's own event, as a phone
      // app does in its callback.
      if (kBrowser && gameThread && e->window.event == SDL_WINDOWEVENT_HIDDEN) b->EnterBackground();
      if (kBrowser && gameThread && e->window.event == SDL_WINDOWEVENT_SHOWN) {
        b->background_ = false;
        b->EnterForeground();
      }
      break;
    default:
      break;
  }
  return 0;
}

void SdlGlBackend::EnterBackground() {
  background_ = true;
  Engine* engine = Engine::TryCurrent();
  if (engine) InputSource::Of(*engine).CancelAll();
  if (engine && !paused_) engine->SendApplicationPause(true);
  paused_ = true;
  // An app in the background may be ended without another word: the game saved its record on the
  // pause; the preferences go too.
  Prefs::Save();
  // The system may take the surface as soon as this returns: finish what was sent.
  if (renderer_) glFinish();
}

void SdlGlBackend::EnterForeground() {
  Engine* engine = Engine::TryCurrent();
  if (Suspended()) return;
  if (engine && paused_) engine->SendApplicationPause(false);
  paused_ = false;
}

void SdlGlBackend::RebuildRenderer() {
  Log::Warning("SdlGlBackend: the GL context was lost; rebuilding the renderer's resources");
  // SDL made a new context in place of the lost one; the old one's objects are gone with it.
  if (SDL_GLContext current = SDL_GL_GetCurrentContext()) context_ = current;
  if (renderer_) renderer_->Abandon();
  renderer_ = std::make_unique<gl::GlRenderer>();
  if (!renderer_->Init(gles_, windowSamples_ > 1 ? 0 : kSamples, windowSamples_)) {
    Log::Error("SdlGlBackend: the renderer could not be rebuilt; nothing is drawn");
    renderer_.reset();
  }
}

namespace {
std::optional<Key> EditingKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Return;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return Key::Escape;
    default:
      return std::nullopt;
  }
}
}  // namespace

void SdlGlBackend::OnInput() {
  // The platform's text input (the on-screen keyboard on a phone) follows the focused field.
  if (window_)
    if (Engine* engine = Engine::TryCurrent()) {
      const bool want = InputSource::Of(*engine).TextInputWanted();
      if (want != (SDL_IsTextInputActive() == SDL_TRUE)) want ? SDL_StartTextInput() : SDL_StopTextInput();
    }
  PumpEvents();
}

void SdlGlBackend::WaitForEvents(int timeoutMs) {
  if (!window_) return;
  SDL_WaitEventTimeout(nullptr, timeoutMs);
  PumpEvents();
}

void SdlGlBackend::PumpEvents() {
  if (!window_) return;
  if (auto insets = TakePostedSafeAreaInsets()) {
    Screen::SetSafeAreaInsets(*insets);
    Log::Infof("SdlGlBackend: screen insets top {} bottom {} left {} right {}", insets->top, insets->bottom,
               insets->left, insets->right);
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

void SdlGlBackend::Handle(const SDL_Event& e) {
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
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      if (engine) engine->RequestQuit();
      break;
    case SDL_KEYDOWN:
      // While a text field is being typed into, Escape leaves the field rather than the game.
      if (input && input->TextInputWanted()) {
        if (std::optional<Key> k = EditingKey(e.key.keysym.sym)) input->PushKey(*k);
        break;
      }
      // Escape on a desktop, the back key on Android: quit, through the same quit (and save) as a close.
      // A page cannot quit (it would stop on its last picture): a browser's Escape does nothing.
      if (!kBrowser && !e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) &&
          engine) {
        Log::Infof("SdlGlBackend: quitting on the {} key", e.key.keysym.sym == SDLK_ESCAPE ? "Escape" : "back");
        engine->RequestQuit();
        break;
      }
      if (input && !e.key.repeat && e.key.keysym.sym == SDLK_BACKQUOTE) input->PushKey(Key::Backquote);
      break;
    case SDL_TEXTINPUT:
      if (input && input->TextInputWanted()) input->PushText(e.text.text);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      EnterBackground();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      EnterForeground();
      break;
    case SDL_APP_LOWMEMORY:
      // Freed already when the warning came on this thread.
      if (lowMemory_.exchange(false)) Application::FreeRebuildableMemory();
      break;
    case SDL_RENDER_DEVICE_RESET:
      RebuildRenderer();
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
          minimized_ = true;
          if (engine && !paused_) engine->SendApplicationPause(true);
          paused_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
          minimized_ = false;
          EnterForeground();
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

int SdlGlBackend::DrawFrame() {
  if (!renderer_) return 0;
  SDL_GL_MakeCurrent(window_, context_);
  builder_.Build(frame_, pixelWidth_, pixelHeight_);
  lastStats_ = frame_.stats;
  lastDrawCalls_ = renderer_->Draw(frame_);
  return lastDrawCalls_;
}

void SdlGlBackend::OnRender() {
  // In the background the surface may be gone (and drawing would only spend the battery).
  if (!renderer_ || Suspended()) return;
  const bool capture = !capturePath_.empty();
  if (!renderEveryFrame && !capture) return;
  SDL_GL_MakeCurrent(window_, context_);
  builder_.Build(frame_, pixelWidth_, pixelHeight_);
  // Until the first scene puts something on screen, nothing is shown: the empty-scene sky would
  // flash before the splash.
  if (!presentedContent_ && !capture && frame_.passes.empty() && frame_.ui.Empty()) return;
  presentedContent_ = true;
  lastStats_ = frame_.stats;
  lastDrawCalls_ = renderer_->Draw(frame_);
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
  // When the player first sees something: start-up time is measured to this line.
  if (framesPresented_++ == 0 && ShowsOnScreen()) Log::Info("SdlGlBackend: first frame shown");
}

float SdlGlBackend::RefreshRate() const {
  if (!window_) return 0;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return static_cast<float>(std::max(mode.refresh_rate, 0));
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
