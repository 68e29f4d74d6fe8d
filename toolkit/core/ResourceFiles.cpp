/*
 * Finds a settings asset by name and parses it. The root folder is worked out anew on each call:
 * the one set in code, then a non-empty environment variable, then a compiled-in folder or,
 * without one, "assets" under the working directory.
 */
#include "toolkit/core/ResourceFiles.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

namespace CorvaneTools::Core::ResourceFiles {

namespace {
std::filesystem::path g_root;
}

void SetAssetsRoot(std::filesystem::path root) { g_root = std::move(root); }

std::filesystem::path AssetsRoot() {
  if (!g_root.empty()) return g_root;
  if (const char* d = std::getenv("HOOPRUN_ASSETS_DIR"); d && *d) return d;
#ifdef HR_ASSETS_DIR
  return HR_ASSETS_DIR;
#else
  return std::filesystem::current_path() / "assets";
#endif
}

// Appended to the name rather than set as its extension, so "level.1" becomes level.1.json.
std::filesystem::path PathOf(const std::string& name) { return AssetsRoot() / "resources" / (name + ".json"); }

std::optional<Json> Read(const std::string& name) {
  const auto path = PathOf(name);
  std::error_code ec;
  // A check that fails counts as no such resource and is not logged.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::string error;
  auto text = hr::ReadFile(path, &error);
  if (!text) {
    hr::Log::Errorf("Resource '{}': {}", name, error);
    return std::nullopt;
  }
  try {
    return Json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    hr::Log::Errorf("Resource '{}' ({}): {}", name, path.string(), e.what());
    return std::nullopt;
  }
}

}  // namespace CorvaneTools::Core::ResourceFiles
