// Which backend hooprun runs on: a window when there is a display, offscreen GL for captures
// without one, and the headless backend (nothing drawn) otherwise.
#pragma once

#include <string>

#include "engine/backend/Backend.h"

namespace hr::app {

// Opens the backend for this run and adds it to the engine. `headless` comes in as asked and
// goes out as what runs (a window that cannot open falls back to headless, and says so).
Backend& OpenDisplay(Engine& engine, bool& headless, const std::string& screenshotPath);

// Loads the shipped fonts (assets/fonts), else the system DejaVu copy.
void LoadFonts();

}  // namespace hr::app
