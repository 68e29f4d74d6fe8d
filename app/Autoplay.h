// The automatic and recorded parts of a session: the bot that plays (--autoplay), the per-level
// report and its summary, the session recording (--record), its replay (--replay) and the
// development start at a level design (--level). The frame loop calls it around every step.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/FrameStats.h"
#include "game/bot/Bot.h"
#include "game/bot/LevelReport.h"
#include "game/bot/Session.h"

namespace hr {
class Engine;
}

namespace hr::app {

class SessionDriver {
 public:
  static constexpr float kStep = 1.0f / 60.0f;
  // A level that has not been finished after this much game time means the bot is stuck.
  static constexpr double kLevelTimeout = 600.0;
  // --count-allocations leaves out each level's first game-clock second.
  static constexpr double kSettleSeconds = 1.0;

  explicit SessionDriver(const Options& options);
  ~SessionDriver();

  // Whether this run is driven at all (a plain session leaves the loop as it was).
  bool Active() const;
  // Such a run steps fixed frames, in the window too, so a replay meets the same frames.
  bool FixedSteps() const { return Active(); }
  float Step() const { return session_.step; }
  // The seed the engine starts with: a replay's own.
  uint64_t Seed() const { return session_.seed; }

  // Before anything touches the data folder: a replay reads and checks its session file; the
  // session's level (or --level) is checked against the designs, a replay's start files against the
  // game's files (names relative to the data folder). False with the message written to err.
  bool Load(std::ostream& err);
  bool Check(int levelCount, const std::vector<std::string>& gameFiles, std::ostream& err);
  // With the data folder locked: a replay lays out the recorded start files (refusing a folder whose
  // game files are other ones); a recording takes the game's files that are there. False with the
  // message written to err. Then the report file is opened.
  bool Prepare(const std::filesystem::path& dataDir, std::ostream& err);
  // After boot: the development level, the bot, the recorder or the player.
  void Start(Engine& engine);

  void BeforeFrame(int frame, float dt);
  // With --count-allocations: the allocations of the frame's step, given before AfterFrame. The
  // frames of a level after its first second are summed up per level and over the run.
  void CountStepAllocations(uint64_t allocations) { stepAllocations_ = allocations; }
  // True when the run has done what it was asked.
  bool AfterFrame(int frame);
  // Writes the recording and the summary; returns the exit code of the run.
  int Finish(int framesStepped);

 private:
  bool PrepareFolder(const std::filesystem::path& dataDir, std::ostream& err);

  const Options& options_;
  bot::SessionFile session_;
  std::vector<std::string> gameFiles_;
  std::unique_ptr<bot::Bot> bot_;
  std::optional<bot::TouchRecorder> recorder_;
  std::optional<bot::TouchPlayer> player_;
  bot::LevelWatcher watcher_;
  Engine* engine_ = nullptr;
  std::ofstream reportFile_;
  std::ostream* report_ = nullptr;
  double lastFinishAt_ = 0;
  bool stuck_ = false;
  int errors_ = 0;
  int errorListener_ = -1;
  int64_t credited_ = 0;
  uint64_t stepAllocations_ = 0;
  AllocationMeter levelAllocations_, runAllocations_;
  std::chrono::steady_clock::time_point wallStart_;
};

// The files the game keeps in its data folder, relative to it: the user record (recordName, when it
// lives there), the preferences and the service stand-ins' logs with their older parts. Only these
// are recorded into a session or laid out by a replay; the lock file is never one of them.
std::vector<std::string> GameFiles(const std::string& recordName);
// The copies of damaged files the game keeps beside them ("UserSave.save.bad" ...): a replay that
// found them would push them a generation down.
std::vector<std::string> KeptCopies(const std::string& recordName);

// Resident memory of this process in KiB (0 where it cannot be read).
long ResidentKiB();

}  // namespace hr::app
