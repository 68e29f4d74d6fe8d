#include "app/Display.h"

#include <iostream>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl_gl/SdlGlBackend.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/Font.h"

namespace hr::app {

void LoadFonts() { FontAtlas::Shared().LoadDefault(); }

namespace {

Backend& OpenHeadless(Engine& engine, const BackendSettings& settings) {
  auto& b = engine.GetOrAddSubsystem<HeadlessBackend>();
  if (!b.Open(settings)) std::cerr << "hooprun: the headless backend did not open\n";
  return b;
}

}  // namespace

Backend* OpenDisplay(Engine& engine, const Options& options, bool& headless) {
  BackendSettings settings;
  settings.preferGles = options.gles;
  settings.safeArea = options.safeArea;
  if (!headless) {
    // Whether there is a display is known by trying: a phone has no DISPLAY variable either.
    LoadFonts();
    auto& gl = engine.GetOrAddSubsystem<SdlGlBackend>();
    const bool opened = gl.Open(settings);
    if (opened && gl.ShowsOnScreen()) return &gl;
    // SDL's offscreen driver opens a window nobody sees: that is the headless path.
    if (opened) gl.Close();
    if (!opened && Application::IsPhone()) {
      std::cerr << "hooprun: the window could not be opened\n";
      return nullptr;
    }
    std::cerr << "hooprun: no display found; running headless\n";
    headless = true;
  }
  if (options.screenshot.empty()) return &OpenHeadless(engine, settings);
  // A capture without a window renders offscreen through the same GL path.
  settings.hidden = true;
  settings.offscreen = true;
  LoadFonts();
  auto& gl = engine.GetOrAddSubsystem<SdlGlBackend>();
  if (gl.Open(settings)) {
    gl.renderEveryFrame = false;
    return &gl;
  }
  std::cerr << "hooprun: could not open an offscreen GL surface; running headless without drawing\n";
  return &OpenHeadless(engine, settings);
}

}  // namespace hr::app
