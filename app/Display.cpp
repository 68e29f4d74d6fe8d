#include "app/Display.h"

#include <cstdlib>
#include <iostream>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl_gl/SdlGlBackend.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"

namespace hr::app {

void LoadFonts() {
#ifdef HR_ASSETS_DIR
  if (FontAtlas::Shared().Load(std::filesystem::path(HR_ASSETS_DIR) / "fonts")) return;
#endif
  FontAtlas::Shared().LoadDefault();
}

Backend& OpenDisplay(Engine& engine, bool& headless, const std::string& screenshotPath) {
  BackendSettings settings;
  if (headless && screenshotPath.empty()) {
    auto& b = engine.GetOrAddSubsystem<HeadlessBackend>();
    if (!b.Open(settings)) std::cerr << "hooprun: the headless backend did not open\n";
    return b;
  }
  if (headless) {
    // A capture without a display renders offscreen through the same GL path.
    const char* display = std::getenv("DISPLAY");
    if (!std::getenv("SDL_VIDEODRIVER") && !(display && *display)) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    settings.hidden = true;
  }
  LoadFonts();
  auto& gl = engine.GetOrAddSubsystem<SdlGlBackend>();
  if (gl.Open(settings)) {
    gl.renderEveryFrame = !headless;
    return gl;
  }
  std::cerr << "hooprun: could not open " << (headless ? "an offscreen GL surface" : "a window")
            << "; running headless without drawing\n";
  headless = true;
  auto& b = engine.GetOrAddSubsystem<HeadlessBackend>();
  if (!b.Open(settings)) std::cerr << "hooprun: the headless backend did not open\n";
  return b;
}

}  // namespace hr::app
