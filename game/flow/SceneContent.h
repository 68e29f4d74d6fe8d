// What of the start flow is still plugged in from code: its services, pointed at the splash, the
// loading screen, the multi-scene loader and the wipe. The scenes are content files
// (assets/scenes/Main.json, Menus.json, Level.json).
#pragma once

#include "engine/core/Engine.h"

namespace SceneContent {

// Installs the start-flow services; after GameStartup::Boot.
void Register(hr::Engine& engine);
// Points the start flow at the splash screen, the loading screen, the multi-scene loader and the wipe.
void InstallFlowServices();

}  // namespace SceneContent
