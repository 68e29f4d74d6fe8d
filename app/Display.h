// Which backend hooprun runs on: a window when one opens; offscreen GL for headless captures; the
// headless backend (nothing drawn) otherwise.
#pragma once

#include "app/CommandLine.h"
#include "engine/backend/Backend.h"

namespace hr::app {

// Opens the backend for this run and adds it to the engine. `headless` comes in as asked and goes
// out as what runs: on a desktop, a window that cannot open (no display) falls back to headless and
// says so. Null when nothing can run (no window on a phone).
Backend* OpenDisplay(Engine& engine, const Options& options, bool& headless);

// Loads the shipped fonts (assets/fonts), else the system DejaVu copy.
void LoadFonts();

}  // namespace hr::app
