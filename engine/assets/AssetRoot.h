// Where content files are read from: <root>/resources, <root>/scenes, <root>/prefabs.
#pragma once

#include <filesystem>

namespace hr::Assets {

// The folder in use: the one set, else DefaultRoot().
std::filesystem::path Root();
void SetRoot(std::filesystem::path root);
// $HR_ASSETS_DIR when set; else the first "assets" folder found beside the executable or above
// it (so a build tree finds the repository's assets); else ./assets.
std::filesystem::path DefaultRoot();

}  // namespace hr::Assets
