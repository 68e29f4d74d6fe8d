// The game's start-up: the explicit registration lists (singleton assets, auto-created singletons), the
// Main scene's content and the time machine's installation. The app calls Boot before it loads scene 0.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace GameStartup {

// Registers the singleton classes, the scene builders and the start-up hooks; once per engine.
void Register(hr::Engine& engine);
// Register, then Start.
void Boot(hr::Engine& engine);
// Everything that runs before the first scene loads, once the data folder is ready: the physics
// settings are applied, settings assets are loaded, the auto-initialised singletons made and the
// services set up (which write to the data folder).
void Start(hr::Engine& engine);
// The project's physics settings file below an asset folder.
std::filesystem::path PhysicsSettingsFile(const std::filesystem::path& assetsRoot);
// Applies resources/PhysicsSettings.json of the asset root to the engine's physics world. A missing
// file leaves the defaults; every problem of a bad one is logged naming the file, and what is readable
// of it is applied (a malformed file: the defaults).
void LoadPhysicsSettings(hr::Engine& engine);
// The problems of the physics settings file of an asset folder, one line each naming the file; none
// for a missing file (content checks).
std::vector<std::string> CheckPhysicsSettings(const std::filesystem::path& assetsRoot);
// What the game cannot start without, one line each naming what is missing and where: the "GameSave"
// resource with its user record, and a content file or a builder for every scene of the build list (a
// scene file that exists must be a readable file). Needs the builders registered (Register and the
// scene content's registration) and the content loader installed.
std::vector<std::string> CheckGameContent(hr::Engine& engine, const std::filesystem::path& assetsRoot);
// The Main scene's content in code, as scenes/Main.json has it: the main context (no add-ons) and
// the user tracker.
void BuildMainScene(hr::Scene& scene);

}  // namespace GameStartup
