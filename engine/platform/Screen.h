// The screen: size in pixels, density, safe area and sleep timeout. Set by the backend.
#pragma once

#include "engine/math/Math.h"

namespace hr::Screen {

int Width();
int Height();
float Dpi();
// What notches, rounded corners and the home bar cover at each edge, in pixels.
struct Insets {
  float top = 0, bottom = 0, left = 0, right = 0;
  bool operator==(const Insets&) const = default;
};

// The area not covered by notches or rounded corners, in pixels, origin bottom-left: the area set,
// else the screen less its insets.
Rect SafeArea();
void SetSize(int width, int height);
void SetDpi(float dpi);
void SetSafeArea(Rect area);  // a zero-sized area means the screen less its insets
// Insets are kept across size changes (a rotation or a resized window keeps its notch); the safe
// area follows the new size. Negative values count as 0; insets are clamped to the screen.
void SetSafeAreaInsets(Insets insets);
Insets SafeAreaInsets();
int SleepTimeout();  // -1 never sleep, -2 system setting
void SetSleepTimeout(int value);

}  // namespace hr::Screen
