// The game's start-up: the explicit registration lists (singleton assets, auto-created singletons), the
// Main scene's content and the time machine's installation. The app calls Boot before it loads scene 0.
#pragma once

#include "engine/core/Engine.h"

namespace GameStartup {

// Registers the singleton classes, the scene builders and the start-up hooks; once per engine.
void Register(hr::Engine& engine);
// Register, then everything that runs before the first scene loads: settings assets are loaded and the
// auto-initialised singletons made.
void Boot(hr::Engine& engine);
// The Main scene's content in code, as scenes/Main.json has it: the main context (no add-ons) and
// the user tracker.
void BuildMainScene(hr::Scene& scene);

}  // namespace GameStartup
