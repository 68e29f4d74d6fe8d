// What the game-capture tests share: a hidden 1080x1920 (or other) GL window on the offscreen driver when
// there is no display, the shipped fonts, and reading pixels of a captured frame.
#pragma once

#include <cmath>
#include <cstdlib>

#include "engine/backend/sdl_gl/SdlGlBackend.h"
#include "engine/core/Engine.h"
#include "engine/render/Font.h"
#include "tests/common/TestEngine.h"

namespace hr::capture {

// Opens the backend's hidden window; false when no GL context could be had (the test then fails on it).
inline bool OpenHiddenWindow(Engine& engine, SdlGlBackend*& backend, int width, int height) {
  const char* d = std::getenv("DISPLAY");
  if (!(d && *d)) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("LP_NUM_THREADS", "0", 0);
  if (!FontAtlas::Shared().IsLoaded()) FontAtlas::Shared().Load(test::AssetsDir() / "fonts");
  backend = &engine.GetOrAddSubsystem<SdlGlBackend>();
  BackendSettings bs;
  bs.hidden = true;
  bs.width = width;
  bs.height = height;
  const bool opened = backend->Open(bs);
  backend->renderEveryFrame = false;
  return opened;
}

inline Color PixelAt(const FrameImage& img, int x, int yFromTop) {
  const size_t i = (static_cast<size_t>(yFromTop) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 4;
  return {img.rgba[i] / 255.0f, img.rgba[i + 1] / 255.0f, img.rgba[i + 2] / 255.0f, 1};
}

inline bool NearHex(Color a, const char* hex, float tolerance = 0.08f) {
  const Color b = Color::FromHex(hex).value();
  return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance && std::abs(a.b - b.b) < tolerance;
}

}  // namespace hr::capture
