// The screen: size in pixels, density, safe area and sleep timeout. Set by the backend.
#pragma once

#include "engine/math/Math.h"

namespace hr::Screen {

int Width();
int Height();
float Dpi();
// The area not covered by notches or rounded corners, in pixels, origin bottom-left.
Rect SafeArea();
void SetSize(int width, int height);
void SetDpi(float dpi);
void SetSafeArea(Rect area);  // a zero-sized area means the whole screen
int SleepTimeout();           // -1 never sleep, -2 system setting
void SetSleepTimeout(int value);

}  // namespace hr::Screen
