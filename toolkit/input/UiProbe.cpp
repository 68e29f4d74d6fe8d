#include "toolkit/input/UiProbe.h"

namespace CorvaneTools::TouchInput {

bool PointerOverUI(int /*pointerId*/) { return false; }

}  // namespace CorvaneTools::TouchInput
