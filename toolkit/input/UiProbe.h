// The UI event system's "is this pointer over a UI element" answer, for finger ids (-1: the mouse).
#pragma once

namespace CorvaneTools::TouchInput {

bool PointerOverUI(int pointerId);

}  // namespace CorvaneTools::TouchInput
