#include "engine/platform/Screen.h"

#include "engine/core/ProcessState.h"

namespace hr::Screen {

namespace {
int g_w = 540, g_h = 960;
float g_dpi = 160;
Rect g_safe{};
int g_sleep = -2;
}  // namespace

int Width() { return g_w; }
int Height() { return g_h; }
float Dpi() { return g_dpi; }
Rect SafeArea() {
  if (g_safe.width <= 0 || g_safe.height <= 0) return {0, 0, static_cast<float>(g_w), static_cast<float>(g_h)};
  return g_safe;
}
void SetSize(int w, int h) {
  if (w > 0 && h > 0) {
    g_w = w;
    g_h = h;
  }
}
void SetDpi(float dpi) {
  if (dpi > 0) g_dpi = dpi;
}
void SetSafeArea(Rect a) { g_safe = a; }
int SleepTimeout() { return g_sleep; }
void SetSleepTimeout(int v) { g_sleep = v; }

}  // namespace hr::Screen

namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("Screen", [] {
  hr::Screen::SetSize(540, 960);
  hr::Screen::SetDpi(160);
  hr::Screen::SetSafeArea({});
  hr::Screen::SetSleepTimeout(-2);
});
}  // namespace
