// Scene and template files: building hierarchies from them, the scene content provider, and the
// check of every shipped content file. The format is described in docs/content-format.md.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"

namespace hr {

// Builds the root objects of a scene file into scene. Every problem is reported, one message
// each, naming the file, the object path and the field; on failure the caller removes what was
// built (SceneManager does).
[[nodiscard]] bool LoadSceneFile(const std::filesystem::path& file, Scene& scene, std::vector<std::string>& errors);
[[nodiscard]] bool LoadSceneText(std::string_view text, const std::string& file, Scene& scene, std::vector<std::string>& errors);

// Builds a copy of a template under parent (or at the root of the active scene). Null, with
// nothing left behind, when the template has errors. Awake and OnEnable are left to the batch
// the caller holds open.
GameObject* BuildPrefab(const Prefab& prefab, Transform* parent, std::vector<std::string>& errors);

// Scene loading reads assets/scenes/<Name>.json, or runs the scene's registered builder when
// there is no such file.
void InstallContentLoader(Engine& engine);

// Loads every resource, template and scene under root and returns every content error (none
// when all is well). Needs a current engine; builds inside a batch, so no game code runs beyond
// constructors, and removes everything it built.
std::vector<std::string> ValidateAssets(const std::filesystem::path& root);

}  // namespace hr
