/*
 * Keeps the screen's state in file-level variables behind plain getters and setters. SafeArea
 * works out its result on each call, from the area set or else from the current size and insets,
 * so the setters can come in any order. The reset callback puts the starting values back through
 * the same setters.
 */
#include "engine/platform/Screen.h"

#include <algorithm>

#include "engine/core/ProcessState.h"

namespace hr::Screen {

namespace {
int g_w = 540, g_h = 960;
float g_dpi = 160;
Rect g_safe{};
Insets g_insets{};
int g_sleep = -2;
}  // namespace

int Width() { return g_w; }
int Height() { return g_h; }
float Dpi() { return g_dpi; }
Rect SafeArea() {
  if (g_safe.width > 0 && g_safe.height > 0) return g_safe;
  const float w = static_cast<float>(g_w), h = static_cast<float>(g_h);
  // Insets larger than the screen leave an empty area rather than one turned inside out.
  const float left = std::min(g_insets.left, w), right = std::min(g_insets.right, w - left);
  // Bottom is served before top, as left is before right: on a height of 960, insets of 700 and
  // 400 become 700 and 260, which leaves a height of 0.
  const float bottom = std::min(g_insets.bottom, h), top = std::min(g_insets.top, h - bottom);
  return {left, bottom, w - left - right, h - bottom - top};
}
void SetSize(int w, int h) {
  // A size with either side zero or negative is ignored whole, so width and height change only as
  // a pair.
  if (w > 0 && h > 0) {
    g_w = w;
    g_h = h;
  }
}
void SetDpi(float dpi) {
  if (dpi > 0) g_dpi = dpi;
}
void SetSafeArea(Rect a) { g_safe = a; }
void SetSafeAreaInsets(Insets i) {
  g_insets = {std::max(i.top, 0.0f), std::max(i.bottom, 0.0f), std::max(i.left, 0.0f), std::max(i.right, 0.0f)};
}
Insets SafeAreaInsets() { return g_insets; }
int SleepTimeout() { return g_sleep; }
void SetSleepTimeout(int v) { g_sleep = v; }

}  // namespace hr::Screen

namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("Screen", [] {
  hr::Screen::SetSize(540, 960);
  hr::Screen::SetDpi(160);
  hr::Screen::SetSafeArea({});
  hr::Screen::SetSafeAreaInsets({});
  hr::Screen::SetSleepTimeout(-2);
});
}  // namespace
