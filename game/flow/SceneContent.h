// The screens the player sees around the levels, made in code until they come from content files:
// in Main, the splash, the loading screen and the screen wipe; the Menus scene with the UI camera, the menu manager
// and the game's screens (the Level scene is the content file scenes/Level.json). Also plugs the menu framework and the
// scene loader into the start flow.
#pragma once

#include "engine/core/Engine.h"

namespace SceneContent {

// Registers the Main and Menus builders and the start-flow services; after GameStartup::Boot.
void Register(hr::Engine& engine);
// Adds the splash, the loading screen and the screen wipe to the scene being built.
void BuildMainScreens();
void BuildMenusScene(hr::Scene& scene);
// Points the start flow at the splash screen, the loading screen, the multi-scene loader and the wipe.
void InstallFlowServices();

}  // namespace SceneContent
