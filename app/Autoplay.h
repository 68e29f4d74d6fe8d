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

#include "app/CommandLine.h"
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

  explicit SessionDriver(const Options& options);
  ~SessionDriver();

  // Whether this run is driven at all (a plain session leaves the loop as it was).
  bool Active() const;
  // Such a run steps fixed frames, in the window too, so a replay meets the same frames.
  bool FixedSteps() const { return Active(); }
  float Step() const { return session_.step; }
  // The seed the engine starts with: a replay's own.
  uint64_t Seed() const { return session_.seed; }

  // Before the data folder is used: a replay reads its file and lays out the recorded start files
  // (refusing a folder that holds other ones); a recording takes the start files. False with the
  // message written to err.
  bool Prepare(const std::filesystem::path& dataDir, std::ostream& err);
  // After boot: the development level, the bot, the report sink. False with the message in err.
  bool Start(Engine& engine, std::ostream& err);

  void BeforeFrame(int frame, float dt);
  // True when the run has done what it was asked.
  bool AfterFrame(int frame);
  // Writes the recording and the summary; returns the exit code of the run.
  int Finish(int framesStepped);

 private:
  const Options& options_;
  bot::SessionFile session_;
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
  std::chrono::steady_clock::time_point wallStart_;
};

// Resident memory of this process in KiB (0 where it cannot be read).
long ResidentKiB();

}  // namespace hr::app
