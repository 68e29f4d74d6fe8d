// The game's command line: the options, read and checked before anything starts. Parse reads the
// words; Validate fills the defaults that depend on the machine and checks what the options name on
// disk, so a bad request fails at once with a short message instead of after a run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/platform/Screen.h"

namespace hr::app {

// Process exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;      // the run or the content check failed
inline constexpr int kExitUsage = 2;       // the command line asked for something that cannot be done
inline constexpr int kExitDataFolder = 3;  // the data folder is in use by another copy, or unusable

struct Options {
  bool headless = false;
  bool realtime = false;
  bool validateAssets = false;
  bool countAllocations = false;           // log the heap allocations a frame over the second half of the run
  bool stats = false;                      // print the frame time percentiles and draw calls at exit
  bool gles = false;                       // an OpenGL ES 3.0 context (--gles or HOOPRUN_GLES=1)
  bool watch = false;                      // development: reload the level when a content file changes
  std::optional<Screen::Insets> safeArea;  // --safe-area: a simulated notch and home bar
  int frames = -1;                         // -1: until the player quits (headless runs get 600)
  uint64_t seed = 0;                       // --seed, or drawn at start (ChooseSeed); a replay's is its session's
  std::string sceneName;                   // empty: the build list's first scene
  std::filesystem::path dataDir;
  std::filesystem::path assetsDir;
  std::filesystem::path screenshot;
  // Automatic and recorded runs.
  int autoplay = 0;              // levels for the bot to play (0: a person plays)
  float botSkill = 0.7f;         // 0..1
  std::filesystem::path report;  // the bot's per-level lines; empty: stdout
  std::filesystem::path record;  // write the session here at the end
  std::filesystem::path replay;  // play this recorded session back
  int level = -1;                // development: start at this level design (-1: the record's)
  bool seedGiven = false;
  bool botSkillGiven = false;
};

// Reads argv into options. Returns the exit code when the process is to stop now (0 after --help,
// kExitUsage for a bad command line, with the message written to err); nullopt to go on.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& options, std::ostream& out,
                                    std::ostream& err);
// Fills the defaults (the frame count of headless runs, HOOPRUN_GLES) and checks the screenshot's
// path. Whether there is a display is found by opening the window, not here. Returns kExitUsage with a message for what
// cannot be done; nullopt to go on.
std::optional<int> ValidateOptions(Options& options, std::ostream& err);

// A run without --seed that is not a replay draws its seed from the system's entropy and the clock,
// so every launch plays other money-shot spots; --seed keeps its own. The session file records the
// seed used, so a replay of an unseeded run is still exact.
void ChooseSeed(Options& options);

// A whole decimal number in [0, max]: digits only (no sign, no blanks); nullopt otherwise.
std::optional<uint64_t> ParseWholeNumber(std::string_view text, uint64_t max);
// "T,B,L,R": four whole numbers of pixels (top, bottom, left, right); nullopt otherwise.
std::optional<Screen::Insets> ParseInsets(std::string_view text);
// A decimal number in [0, 1] ("0.7", "1", ".5"); nullopt otherwise.
std::optional<float> ParseFraction(std::string_view text);

}  // namespace hr::app
