// Settings assets by name: "<assets>/resources/<name>.json". A stand-in for the engine's resource
// loader; the folder is $HOOPRUN_ASSETS_DIR, else the repository's assets/ folder, unless set.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "toolkit/core/JsonFields.h"

namespace CorvaneTools::Core::ResourceFiles {

void SetAssetsRoot(std::filesystem::path root);
std::filesystem::path AssetsRoot();
std::filesystem::path PathOf(const std::string& name);

// The asset's JSON, or nullopt when there is no such resource. A file that cannot be read or parsed is
// logged as an error naming the file and the position, and also gives nullopt.
std::optional<Json> Read(const std::string& name);

}  // namespace CorvaneTools::Core::ResourceFiles
