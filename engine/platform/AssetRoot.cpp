/*
 * Finds the folder that content is read from and remembers the answer. Root returns the override
 * if there is one, else the cached search result, running DefaultRoot only while that cache is
 * empty. DefaultRoot walks the list built by Candidates and takes the first folder that passes
 * IsAssetsFolder.
 */
#include "engine/platform/AssetRoot.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/ProcessState.h"

namespace hr::Assets {

namespace {
std::filesystem::path& Override() {
  static std::filesystem::path p;
  return p;
}
std::filesystem::path& ProgramRoot() {
  static std::filesystem::path p;
  return p;
}
// DefaultRoot() as found, once: it asks the file system.
std::filesystem::path& Found() {
  static std::filesystem::path p;
  return p;
}

// An empty path when the link cannot be read; Candidates then leaves out the two folders derived
// from the executable.
std::filesystem::path Executable() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}
}  // namespace

bool IsAssetsFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_directory(dir / "resources", ec);
}

std::vector<std::filesystem::path> Candidates(const std::filesystem::path& exe) {
  std::vector<std::filesystem::path> dirs;
  if (const char* env = std::getenv("HR_ASSETS_DIR"); env && *env) dirs.emplace_back(env);
  if (!ProgramRoot().empty()) dirs.push_back(ProgramRoot());
  if (!exe.empty()) {
    // For /opt/game/bin/hooprun these are /opt/game/bin/assets and /opt/game/share/hooprun/assets.
    const auto bin = exe.parent_path();
    dirs.push_back(bin / "assets");
    dirs.push_back((bin.parent_path() / "share" / "hooprun" / "assets").lexically_normal());
  }
#ifdef HR_INSTALLED_ASSETS_DIR
  dirs.emplace_back(HR_INSTALLED_ASSETS_DIR);
#endif
  return dirs;
}

std::filesystem::path DefaultRoot() {
  const auto dirs = Candidates(Executable());
  for (const auto& d : dirs)
    if (IsAssetsFolder(d)) return d;
  return dirs.empty() ? std::filesystem::path("assets") : dirs.front();
}

std::filesystem::path Root() {
  if (!Override().empty()) return Override();
  // Once filled, the cache hides later changes to HR_ASSETS_DIR until SetProgramRoot clears it.
  if (Found().empty()) Found() = DefaultRoot();
  return Found();
}

// An empty path removes the override, which is how the process reset uses it.
void SetRoot(std::filesystem::path root) { Override() = std::move(root); }

std::vector<std::filesystem::path> FontFolders() { return {Root() / "fonts", "/usr/share/fonts/truetype/dejavu"}; }
void SetProgramRoot(std::filesystem::path root) {
  ProgramRoot() = std::move(root);
  // The cached folder may rest on the old program root, so the next Root call has to search again.
  Found().clear();
}

}  // namespace hr::Assets

namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("Assets root", [] { hr::Assets::SetRoot({}); });
}  // namespace
