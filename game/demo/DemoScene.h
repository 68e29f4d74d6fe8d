// The demo scene: a ground, a platform, a ball, a basket, a character and a defender made of
// primitives, the shot's arc as a striped line, a score burst, a trail and a UI overlay with text,
// all in assets/scenes/demo.json. It shows the renderer before the game exists (`hooprun --scene
// demo`) and is the golden image.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace hr::app {

inline constexpr const char* kDemoSceneName = "demo";

// Builds the demo content into the scene being loaded, from its file (errors are logged).
void BuildDemoScene(Scene& scene);
// The demo scene's content problems under an asset folder: its file must be there (the builder only
// reads it). One message each, naming the file.
std::vector<std::string> CheckDemoScene(const std::filesystem::path& assetsRoot);
// Adds "demo" to the build list (if missing) and registers its builder.
void RegisterDemoScene(SceneManager& scenes);

}  // namespace hr::app
