/*
 * Turns the command line into an Options value and refuses requests that cannot work before the
 * game starts. ParseCommandLine lets CLI11 split the words and converts the numbers with the
 * strict parsers here. ValidateOptions then checks combinations, paths and the environment, and
 * ChooseSeed draws a seed where none was given. The first two return an exit code to stop with, or
 * nullopt to go on; after a code the options may be only partly filled.
 */
#include "app/CommandLine.h"

#include <fmt/format.h>
#include <unistd.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <utility>

#include "engine/platform/Charconv.h"
#include "engine/reflect/Json.h"

namespace hr::app {

namespace fs = std::filesystem;

namespace {
// Small enough for a float to hold every allowed whole number exactly, which ParseInsets relies
// on.
constexpr uint64_t kMaxInset = 100000;
}

// Reads seedGiven and replay, so it has to run after parsing. The flag is tested and not the seed
// itself, because 0 is a seed that may be asked for.
void ChooseSeed(Options& options) {
  if (options.seedGiven || !options.replay.empty()) return;
  std::random_device entropy;
  // Two 32-bit draws fill the upper and the lower half: 1 above and 2 below give 0x100000002.
  const uint64_t drawn = (uint64_t{entropy()} << 32) ^ entropy();
  // A device without entropy may give the same numbers every time: the clock still moves.
  const auto now = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  // The product wraps modulo 2^64. As the factor is odd, two different clock readings never give
  // the same product.
  options.seed = drawn ^ (now * 0x9E3779B97F4A7C15ull);
}

std::optional<uint64_t> ParseWholeNumber(std::string_view text, uint64_t max) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  uint64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Refuses a value beyond 64 bits, characters left over as in "12a", and a value above max.
  // Leading zeros pass, so "007" is 7.
  if (ec != std::errc() || end != text.data() + text.size() || v > max) return std::nullopt;
  return v;
}

std::optional<Screen::Insets> ParseInsets(std::string_view text) {
  float v[4] = {};
  for (int i = 0; i < 4; ++i) {
    const size_t comma = text.find(',');
    // A comma must follow each of the first three numbers and must not follow the fourth. "1,2,3"
    // fails at i = 2, where one is missing, and "1,2,3,4,5" at i = 3, where one is left.
    if ((comma == std::string_view::npos) != (i == 3)) return std::nullopt;
    // For the last number comma is npos, and substr takes the rest of the text. An empty piece, as
    // in "1,,3,4", is not a number and fails.
    const auto n = ParseWholeNumber(text.substr(0, comma), kMaxInset);
    if (!n) return std::nullopt;
    v[i] = static_cast<float>(*n);
    // Drops the number just read and its comma: "132,102,0,0" becomes "102,0,0".
    if (i < 3) text.remove_prefix(comma + 1);
  }
  return Screen::Insets{v[0], v[1], v[2], v[3]};
}

std::optional<float> ParseFraction(std::string_view text) {
  // Signs, blanks and words such as "nan" or "inf" are turned away by their first character.
  if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.')) return std::nullopt;
  float v = 0;
  const auto [end, ec] = FromChars(text.data(), text.data() + text.size(), v);
  // The range test is written as a negation so that a NaN would fail it too. "0.7" and "1" pass,
  // "1.5" and "0.7x" do not.
  if (ec != std::errc() || end != text.data() + text.size() || !(v >= 0.0f && v <= 1.0f)) return std::nullopt;
  return v;
}

namespace {

// Reads a number option given as text, or says what is wrong with it.
template <class T>
bool ReadNumber(const CLI::App& cli, const std::string& option, const std::string& text, T& value, std::ostream& err) {
  // An option that was not given keeps its default, for example -1 for frames and level.
  if (cli.count(option) == 0) return true;
  // The limit follows the type of the target, 2147483647 for an int and 18446744073709551615 for
  // the seed, so the cast below loses nothing.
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
  // Numbers are taken as text, so the parsers above decide what counts as a number and word the
  // message, not CLI11's own conversion.
  std::string frames, seed;
  std::string dataDir, assetsDir, screenshot, safeArea;
  std::string autoplay, botSkill, report, record, replay, level;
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
               "Log the heap allocations per frame over the second half of the run (--frames N); with --autoplay, "
               "for each level after its first second, and over all levels in the summary");
  cli.add_flag("--stats", options.stats,
               "At exit, print the frame time percentiles (50th, 95th, 99th, worst: stepping and drawing a frame, the "
               "wait that paces it left out), draw calls and frames run");
  cli.add_flag("--gles", options.gles, "Draw on an OpenGL ES 3.0 context, as a phone does (also HOOPRUN_GLES=1)");
  cli.add_option("--safe-area", safeArea,
                 "Screen insets in pixels, top,bottom,left,right: a simulated notch and home bar (e.g. 132,102,0,0)");
  cli.add_option("--autoplay", autoplay, "Let the bot play N levels (1 to 2147483647), then stop");
  cli.add_option("--bot-skill", botSkill, "The bot's skill, 0 to 1 (default 0.7)");
  cli.add_option("--report", report, "Write the bot's per-level JSON lines here (default: stdout)");
  cli.add_option("--record", record, "Write the session (seed, build, every touch) to FILE as JSON");
  cli.add_option("--replay", replay, "Play back a session written by --record");
  cli.add_option("--level", level, "Development: start at level design K (sets LevelToLoad before the start)");
  cli.add_flag("--watch", options.watch,
               "Development: reload the level when a content file changes; content problems show on screen");
  cli.add_option(
      "--assets-dir", assetsDir,
      "Content folder (default: $HR_ASSETS_DIR, else the assets/ next to the program, else the installed one)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp is itself a ParseError, so it has to be caught first, or --help would end as a
    // bad command line.
    out << cli.help();
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    err << "hooprun: " << e.what() << "\n";
    return kExitUsage;
  }
  // Stops at the first bad number, so one message is printed; the numbers before it are already in
  // options.
  if (!ReadNumber(cli, "--frames", frames, options.frames, err) ||
      !ReadNumber(cli, "--seed", seed, options.seed, err) ||
      !ReadNumber(cli, "--autoplay", autoplay, options.autoplay, err) ||
      !ReadNumber(cli, "--level", level, options.level, err))
    return kExitUsage;
  if (cli.count("--safe-area") > 0) {
    options.safeArea = ParseInsets(safeArea);
    if (!options.safeArea) {
      err << fmt::format(
          "hooprun: --safe-area: expected four whole numbers of pixels T,B,L,R (each 0 to {}), got '{}'\n", kMaxInset,
          reflect::EscapeForLog(safeArea, 40));
      return kExitUsage;
    }
  }
  options.seedGiven = cli.count("--seed") > 0;
  // In Options 0 means that a person plays, so --autoplay 0 would quietly become an ordinary run.
  if (cli.count("--autoplay") > 0 && options.autoplay == 0) {
    err << "hooprun: --autoplay: expected at least one level\n";
    return kExitUsage;
  }
  options.botSkillGiven = cli.count("--bot-skill") > 0;
  if (options.botSkillGiven) {
    if (auto s = ParseFraction(botSkill)) {
      options.botSkill = *s;
    } else {
      err << fmt::format("hooprun: --bot-skill: expected a number from 0 to 1, got '{}'\n",
                         reflect::EscapeForLog(botSkill, 40));
      return kExitUsage;
    }
  }
  // Options that were not given arrive here as empty paths, which ValidateOptions reads as absent.
  options.report = report;
  options.record = record;
  options.replay = replay;
  options.dataDir = dataDir;
  options.assetsDir = assetsDir;
  options.screenshot = screenshot;
  return std::nullopt;
}

namespace {

// Why a file cannot be written at path (written beside it and renamed over it), or empty. Nothing on
// disk is changed.
std::string OutputProblem(const fs::path& path) {
  std::error_code ec;
  // Follows links, so a link to a folder is refused as a folder. A path that does not exist yet
  // passes both tests below.
  const fs::file_status st = fs::status(path, ec);
  if (fs::is_directory(st)) return "is a folder";
  if (fs::exists(st) && !fs::is_regular_file(st)) return "is not a regular file";
  fs::path dir = path.parent_path();
  // A bare name such as "run.json" has no parent part and means the current folder.
  if (dir.empty()) dir = ".";
  if (!fs::is_directory(dir, ec)) return fmt::format("its folder {} does not exist", dir.string());
  // The file is written next to the target and renamed over it: the folder must take new files.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return fmt::format("its folder {} is not writable", dir.string());
  return {};
}

// Whether two paths name one file, existing or not (a link or another spelling of the same path).
bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  // Settles it when both files exist, hard links included. If one is missing there is no match
  // here, and the resolved paths are compared instead: "run.json" and "./run.json" come out equal.
  if (fs::equivalent(a, b, ec)) return true;
  const fs::path ca = fs::weakly_canonical(fs::absolute(a, ec), ec);
  const fs::path cb = fs::weakly_canonical(fs::absolute(b, ec), ec);
  // A failed conversion leaves an empty path, and two failures must not count as one file.
  return !ca.empty() && ca == cb;
}

// One file named by two of the options (an output over another output, or over the session being
// replayed): the second write would silently replace the first. Empty when there is none.
std::string SharedPath(const Options& options) {
  const std::pair<const char*, const fs::path*> files[] = {{"--replay", &options.replay},
                                                           {"--record", &options.record},
                                                           {"--report", &options.report},
                                                           {"--screenshot", &options.screenshot}};
  // Compares each pair once, six pairs for the four options, and names the first clash. Empty
  // paths are passed over, as they name no file.
  for (size_t i = 0; i < std::size(files); ++i)
    for (size_t k = i + 1; k < std::size(files); ++k)
      if (!files[i].second->empty() && !files[k].second->empty() && SameFile(*files[i].second, *files[k].second))
        return fmt::format("{} and {} name the same file {}: give each its own", files[i].first, files[k].first,
                           files[k].second->string());
  return {};
}

}  // namespace

std::optional<int> ValidateOptions(Options& options, std::ostream& err) {
  // With --validate-assets the checks and defaults below are left out, so frames stays at -1
  // unless it was given.
  if (options.validateAssets) return std::nullopt;
  // The variable can only switch the context on; any other value leaves --gles as it was given.
  if (const char* gles = std::getenv("HOOPRUN_GLES"); gles && std::string_view(gles) == "1") options.gles = true;
  const bool bot = options.autoplay > 0;
  const bool replaying = !options.replay.empty();
  // The session brings its own seed, level and input, so options that would set them again
  // conflict with it.
  if (replaying && (bot || !options.record.empty() || options.level >= 0 || options.seedGiven)) {
    err << "hooprun: --replay plays the session as recorded: it takes no --autoplay, --record, --level or --seed\n";
    return kExitUsage;
  }
  if (!bot && !replaying && !options.report.empty()) {
    err << "hooprun: --report needs --autoplay or --replay\n";
    return kExitUsage;
  }
  if (!bot && options.botSkillGiven) {
    err << "hooprun: --bot-skill needs --autoplay (a replay plays with the recorded skill)\n";
    return kExitUsage;
  }
  for (const auto& [name, path] : {std::pair{"--report", &options.report}, std::pair{"--record", &options.record}}) {
    if (path->empty()) continue;
    if (const std::string why = OutputProblem(*path); !why.empty()) {
      err << "hooprun: " << name << " " << path->string() << ": " << why << "\n";
      return kExitUsage;
    }
  }
  if (replaying) {
    std::error_code ec;
    const fs::file_status st = fs::status(options.replay, ec);
    // The first test that applies gives the message. Access comes last, because for a missing file
    // it would fail as well and report the wrong reason.
    const char* why = !fs::exists(st)                               ? "no such file"
                      : fs::is_directory(st)                        ? "is a folder, not a session file"
                      : !fs::is_regular_file(st)                    ? "is not a regular file"
                      : ::access(options.replay.c_str(), R_OK) != 0 ? "cannot be read"
                                                                    : nullptr;
    if (why) {
      err << "hooprun: --replay " << options.replay.string() << ": " << why << "\n";
      return kExitUsage;
    }
  }
  // A bot run or a replay ends by itself; --frames is then only a cap.
  if ((options.headless || !options.screenshot.empty()) && options.frames < 0 && !bot && !replaying)
    options.frames = 600;
  // Two options with the same path can each pass their own path check, so the clash has to be
  // looked for across them.
  if (const std::string clash = SharedPath(options); !clash.empty()) {
    err << "hooprun: " << clash << "\n";
    return kExitUsage;
  }
  if (!options.screenshot.empty()) {
    // A count below 0 gets here only in a bot run or a replay, which end by themselves. Only 0
    // leaves no last frame to save.
    if (options.frames == 0) {
      err << "hooprun: --screenshot needs at least one frame (--frames 0 draws none)\n";
      return kExitUsage;
    }
    if (const std::string why = OutputProblem(options.screenshot); !why.empty()) {
      err << "hooprun: --screenshot " << options.screenshot.string() << ": " << why << "\n";
      return kExitUsage;
    }
  }
  return std::nullopt;
}

}  // namespace hr::app
