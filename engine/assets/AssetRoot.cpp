/*
 * Decides which folder content is read from: a folder that was set wins, and without one a default
 * is taken from the environment, the executable's place or the working directory.
 */
#include "engine/assets/AssetRoot.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/ProcessState.h"

namespace hr::Assets {

namespace {
std::filesystem::path& Override() {
  static std::filesystem::path p;
  return p;
}
}  // namespace

std::filesystem::path DefaultRoot() {
  if (const char* env = std::getenv("HR_ASSETS_DIR"); env && *env) return env;
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (std::filesystem::is_directory(dir / "assets" / "resources", ec)) return dir / "assets";
      if (dir == dir.root_path()) break;
    }
  }
  return std::filesystem::current_path(ec) / "assets";
}

std::filesystem::path Root() {
  if (!Override().empty()) return Override();
  // Worked out on the first call that needs it and then kept, so later changes to HR_ASSETS_DIR or
  // the working directory don't move the root.
  static const std::filesystem::path def = DefaultRoot();
  return def;
}

void SetRoot(std::filesystem::path root) { Override() = std::move(root); }

}  // namespace hr::Assets

namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("Assets root", [] { hr::Assets::SetRoot({}); });
}  // namespace
