#include "app/CommandLine.h"

#include <fmt/format.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <limits>

#include "engine/reflect/Json.h"

namespace hr::app {

namespace fs = std::filesystem;

std::optional<uint64_t> ParseWholeNumber(std::string_view text, uint64_t max) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v > max) return std::nullopt;
  return v;
}

namespace {

// Reads a number option given as text, or says what is wrong with it.
template <class T>
bool ReadNumber(const CLI::App& cli, const std::string& option, const std::string& text, T& value, std::ostream& err) {
  if (cli.count(option) == 0) return true;
  constexpr uint64_t max = static_cast<uint64_t>(std::numeric_limits<T>::max());
  if (auto v = ParseWholeNumber(text, max)) {
    value = static_cast<T>(*v);
    return true;
  }
  // The offending text is echoed escaped and cut short: it may be anything.
  err << fmt::format("hooprun: {}: expected a whole number from 0 to {}, got '{}'\n", option, max,
                     reflect::EscapeForLog(text, 40));
  return false;
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& options, std::ostream& out,
                                    std::ostream& err) {
  CLI::App cli{"Hoop Run"};
  std::string frames, seed;
  std::string dataDir, assetsDir, screenshot;
  cli.add_flag("--headless", options.headless, "Run without a window");
  cli.add_flag("--realtime", options.realtime, "Headless: step with the real clock instead of a fixed 1/60 s");
  cli.add_option("--frames", frames, "Stop after N frames (0 to 2147483647)");
  cli.add_option("--data-dir", dataDir, "Folder for the user record and preferences");
  cli.add_option("--seed", seed, "Seed of the random generator (0 to 18446744073709551615)");
  cli.add_option("--scene", options.sceneName, "Load this scene instead of Main (e.g. demo)");
  cli.add_option("--screenshot", screenshot, "Write the last frame (--frames N) as a PNG");
  cli.add_flag("--validate-assets", options.validateAssets,
               "Load every scene, template and resource, list every error");
  cli.add_flag("--count-allocations", options.countAllocations,
               "Log the heap allocations per frame over the second half of the run (--frames N)");
  cli.add_option("--assets-dir", assetsDir, "Content folder (default: $HR_ASSETS_DIR or the repository's assets/)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << cli.help();
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    err << "hooprun: " << e.what() << "\n";
    return kExitUsage;
  }
  if (!ReadNumber(cli, "--frames", frames, options.frames, err) || !ReadNumber(cli, "--seed", seed, options.seed, err))
    return kExitUsage;
  options.dataDir = dataDir;
  options.assetsDir = assetsDir;
  options.screenshot = screenshot;
  return std::nullopt;
}

namespace {

// Why a capture cannot be written at path, or empty. Nothing on disk is changed.
std::string ScreenshotProblem(const fs::path& path) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (fs::is_directory(st)) return "is a folder";
  if (fs::exists(st) && !fs::is_regular_file(st)) return "is not a regular file";
  fs::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  if (!fs::is_directory(dir, ec)) return fmt::format("its folder {} does not exist", dir.string());
  // The capture is written next to the target and renamed over it: the folder must take new files.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return fmt::format("its folder {} is not writable", dir.string());
  return {};
}

}  // namespace

std::optional<int> ValidateOptions(Options& options, std::ostream& err) {
  if (options.validateAssets) return std::nullopt;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!options.headless && !(display && *display) && !(wayland && *wayland)) {
    err << "hooprun: no display found; running headless\n";
    options.headless = true;
  }
  if ((options.headless || !options.screenshot.empty()) && options.frames < 0) options.frames = 600;
  if (!options.screenshot.empty()) {
    if (options.frames == 0) {
      err << "hooprun: --screenshot needs at least one frame (--frames 0 draws none)\n";
      return kExitUsage;
    }
    if (const std::string why = ScreenshotProblem(options.screenshot); !why.empty()) {
      err << "hooprun: --screenshot " << options.screenshot.string() << ": " << why << "\n";
      return kExitUsage;
    }
  }
  return std::nullopt;
}

}  // namespace hr::app
