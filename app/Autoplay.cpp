/*
 * Drives a run that the bot plays, that is recorded or replayed, or that starts at a chosen level,
 * and reports on it. The session data is filled from the options or replaced by Load; Check,
 * Prepare and Start follow in that order, since each builds on what was stored before it. In the
 * loop, BeforeFrame plays touches back or lets the bot act, and AfterFrame records touches,
 * collects finished levels and says when to stop. Finish writes the recording and the summary and
 * turns the outcome into the exit code.
 */
#include "app/Autoplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FolderLock.h"
#include "engine/reflect/Json.h"
#include "game/core/GameSettings.h"
#include "game/screens/GameSave.h"
#include "game/screens/UserSave.h"
#include "services/outside/JsonLinesFile.h"
#include "services/outside/LocalServices.h"

namespace hr::app {

namespace fs = std::filesystem;

long ResidentKiB() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  // The second number in statm is the resident page count, and a page is counted as 4 KiB: 25600
  // pages give 102400. Both numbers must be read, or the result is 0.
  const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return n == 2 ? resident * 4 : 0;
}

std::vector<std::string> GameFiles(const std::string& recordName) {
  std::vector<std::string> files;
  // The record, when there is one, has to stay first: PrepareFolder takes the front of this list
  // as the record name for KeptCopies.
  if (!recordName.empty()) files.push_back(recordName);
  files.emplace_back("prefs.json");
  for (const char* log : {Services::kGameAnalyticsLog, Services::kAttributionLog}) {
    files.emplace_back(log);
    files.push_back(Services::JsonLinesFile::OlderPath(log).generic_string());
  }
  return files;
}

std::vector<std::string> KeptCopies(const std::string& recordName) {
  std::vector<std::string> copies;
  for (const std::string& file : {recordName, std::string("prefs.json")}) {
    if (file.empty()) continue;
    for (int g = 0; g < kBadGenerations; ++g) copies.push_back(BadCopyPath(file, g).generic_string());
  }
  return copies;
}

namespace {

// What is in a data-folder file: nothing there (nullopt and no error), its bytes, or an error.
std::optional<std::string> ReadGameFile(const fs::path& file, std::string& error) {
  error.clear();
  std::error_code ec;
  // Looks at the link itself and not at its target, so a dangling link counts as present and not
  // as a missing file.
  const fs::file_status st = fs::symlink_status(file, ec);
  // A missing file is a normal answer. Other failures, such as a folder that may not be searched,
  // must reach the caller as an error, or a replay would take the file for missing and lay it out.
  if (ec && ec != std::errc::no_such_file_or_directory) {
    error = "cannot look for " + file.string() + ": " + ec.message();
    return std::nullopt;
  }
  if (!fs::exists(st)) return std::nullopt;
  // The game's files are never read through a link, nor read whole when they are out of all proportion.
  return ReadFile(file, &error, {.maxBytes = kMaxPlayerFileBytes, .followLinks = false});
}

}  // namespace

// Keeps a reference to the options, so they must outlive the driver. The seed is copied here, so
// it has to be chosen before the driver is made.
SessionDriver::SessionDriver(const Options& options) : options_(options) {
  session_.build = Application::Version();
  session_.seed = options.seed;
  session_.step = kStep;
  session_.level = options.level;
  session_.autoplay = options.autoplay;
  // Without the bot the session carries skill 0, whatever the option's default is.
  session_.botSkill = options.autoplay > 0 ? options.botSkill : 0.0f;
}

SessionDriver::~SessionDriver() {
  // The listener captures this, so it has to go before the object does. The id stays -1 until
  // Start has run.
  if (errorListener_ >= 0) Log::RemoveListener(errorListener_);
}

bool SessionDriver::Active() const {
  return options_.autoplay > 0 || !options_.record.empty() || !options_.replay.empty() || options_.level >= 0;
}

bool SessionDriver::Load(std::ostream& err) {
  if (options_.replay.empty()) return true;
  std::string error;
  // From here on session_ holds the recorded values, which is why later steps read the level from
  // it and not from the options.
  if (!bot::LoadSession(options_.replay, Application::Version(), session_, error)) {
    err << "hooprun: --replay: " << error << "\n";
    return false;
  }
  return true;
}

bool SessionDriver::Check(int levelCount, const std::vector<std::string>& gameFiles, std::ostream& err) {
  gameFiles_ = gameFiles;
  const int level = session_.level;
  // A level of -1, none asked for, passes. With 20 designs, 19 passes and 20 is refused.
  if (level >= levelCount) {
    const std::string range =
        levelCount > 0 ? fmt::format("{} level designs (0 to {})", levelCount, levelCount - 1) : "no level designs";
    if (options_.replay.empty())
      err << fmt::format("hooprun: --level {}: the game has {}\n", level, range);
    else
      err << fmt::format("hooprun: --replay: {}: level: the session starts at level design {}, the game has {}\n",
                         options_.replay.string(), level, range);
    return false;
  }
  for (const auto& [name, bytes] : session_.startFiles) {
    // Names must match an entry exactly. PrepareFolder walks its own list of names, so an unknown
    // start file would go unnoticed there.
    if (std::find(gameFiles.begin(), gameFiles.end(), name) != gameFiles.end()) continue;
    std::string list;
    for (const std::string& f : gameFiles) list += (list.empty() ? "" : ", ") + f;
    err << fmt::format("hooprun: --replay: {}: startFiles: \"{}\" is not one of the game's files ({})\n",
                       options_.replay.string(), reflect::EscapeForLog(name, 40), list);
    return false;
  }
  return true;
}

bool SessionDriver::Prepare(const fs::path& dataDir, std::ostream& err) {
  if (!PrepareFolder(dataDir, err)) return false;
  // Last: a run refused above leaves an earlier report as it was.
  if (options_.autoplay > 0 || !options_.replay.empty()) {
    if (!options_.report.empty()) {
      reportFile_.open(options_.report, std::ios::out | std::ios::trunc);
      if (!reportFile_) {
        err << "hooprun: --report " << options_.report.string() << ": cannot be written\n";
        return false;
      }
      // AfterFrame lets the watcher count levels only while report_ is set, so a bot run needs
      // this step to see that it has finished.
      report_ = &reportFile_;
    } else {
      report_ = &std::cout;
    }
  }
  return true;
}

// A recording reads the game's files into session_. A replay compares every file first and writes
// the missing ones only afterwards, so a refused folder is left as it was.
bool SessionDriver::PrepareFolder(const fs::path& dataDir, std::ostream& err) {
  if (options_.replay.empty() && options_.record.empty()) return true;
  std::string error;
  if (options_.replay.empty()) {
    for (const std::string& name : gameFiles_) {
      auto bytes = ReadGameFile(dataDir / fs::path(name), error);
      if (bytes)
        session_.startFiles[name] = std::move(*bytes);
      else if (!error.empty())
        err << "hooprun: --record: " << error << "; the session starts without it\n";
    }
    return true;
  }
  // The run starts from the recorded files: where the game's files are missing they are laid out;
  // a folder holding other ones is refused rather than overwritten (it may hold someone's progress).
  std::vector<std::string> names = gameFiles_;
  const std::string recordName = gameFiles_.empty() ? std::string() : gameFiles_.front();
  // The kept copies are looked for but not laid out, as Check admits only the game's own file
  // names. Finding one refuses the folder.
  for (const std::string& copy : KeptCopies(recordName)) names.push_back(copy);
  std::vector<std::string> missing;
  for (const std::string& name : names) {
    const auto bytes = ReadGameFile(dataDir / fs::path(name), error);
    const auto recorded = session_.startFiles.find(name);
    const bool wanted = recorded != session_.startFiles.end();
    // Absent and not recorded is a match too: the session started without that file.
    if (!bytes && error.empty()) {
      if (wanted) missing.push_back(name);
      continue;
    }
    // A file that is there passes only if it was recorded with the same bytes. A folder where just
    // some of the files were laid out can therefore be used again.
    if (!bytes || !wanted || *bytes != recorded->second) {
      err << "hooprun: --replay: the data folder " << dataDir.string()
          << " holds other files than the session started with (" << (error.empty() ? name : error)
          << "); replay into an empty folder\n";
      return false;
    }
  }
  for (const std::string& name : missing) {
    const fs::path file = dataDir / fs::path(name);
    std::error_code ec;
    // The error is not looked at here, because a folder that could not be made shows up as a
    // failed write on the next step.
    fs::create_directories(file.parent_path(), ec);
    if (const std::string why = WriteFileAtomic(file, session_.startFiles[name]); !why.empty()) {
      err << "hooprun: --replay: " << why << "\n";
      return false;
    }
  }
  return true;
}

void SessionDriver::Start(Engine& engine) {
  engine_ = &engine;
  wallStart_ = std::chrono::steady_clock::now();
  errorListener_ = Log::AddListener([this](const std::string&, const std::string&, LogType type) {
    if (type == LogType::Error || type == LogType::Exception || type == LogType::Assert) ++errors_;
  });
  const int level = session_.level;
  if (level >= 0) {
    // Checked against the designs before the start (Check). Set once the record is loaded (the Main
    // scene's context loads it) and long before the level is entered.
    engine.Scenes().sceneLoaded.Add([level](Scene& scene, LoadSceneMode) {
      if (scene.BuildIndex() != 0) return;
      if (UserSave* save = GameSave::GetUserSave()) {
        save->LevelToLoad = level;
        save->Save();
        Log::Infof("hooprun: starting at level design {} (--level)", level);
      }
    });
  }
  if (options_.autoplay > 0)
    bot_ = std::make_unique<bot::Bot>(engine, bot::BotSettings{options_.botSkill, options_.seed});
  if (!options_.record.empty()) recorder_.emplace(session_);
  if (!options_.replay.empty()) player_.emplace(session_);
}

void SessionDriver::BeforeFrame(int frame, float dt) {
  // At most one of the two exists once ValidateOptions has passed, since it refuses --replay
  // together with --autoplay.
  if (player_) player_->BeforeFrame(frame, InputSource::Of(*engine_));
  if (bot_) bot_->BeforeFrame(dt);
}

bool SessionDriver::AfterFrame(int frame) {
  if (recorder_) recorder_->AfterFrame(frame, InputSource::Of(*engine_).Touches());
  const double now = engine_->GetTimeState().unscaledTime;
  // The level's first second (its scene waking, first sounds, first touches) is its loading.
  if (options_.countAllocations && watcher_.PlayedFor(now) >= kSettleSeconds) {
    levelAllocations_.Add(stepAllocations_);
    runAllocations_.Add(stepAllocations_);
  }
  if (report_ && watcher_.AfterFrame(now)) {
    const bot::LevelReport& r = watcher_.Last();
    *report_ << bot::ToJsonLine(r) << "\n";
    // Flushed after each level, so the finished levels are already written out if the run is
    // killed later.
    report_->flush();
    credited_ += r.credited;
    lastFinishAt_ = now;
    Log::Infof("autoplay: level {} finished ({} of {}), resident memory {} KiB", r.level, watcher_.Finished(),
               options_.autoplay, ResidentKiB());
    if (options_.countAllocations) {
      Log::Infof("autoplay: level {} after its first second: {}", r.level, levelAllocations_.Summary());
      levelAllocations_.Clear();
    }
  }
  // Frames count from 0: a session of 600 frames ends after frame 599.
  if (player_) return frame + 1 >= session_.frames;
  if (options_.autoplay > 0) {
    if (watcher_.Finished() >= options_.autoplay) return true;
    // Measured from the last finish, or from 0 before the first one. After a finish at 100 s, the
    // run gives up once the clock is past 700 s.
    if (now - lastFinishAt_ > kLevelTimeout) {
      Log::Errorf("autoplay: no level finished in {} s of game time; the bot is stuck", kLevelTimeout);
      stuck_ = true;
      return true;
    }
  }
  return false;
}

int SessionDriver::Finish(int framesStepped) {
  // A replay stops at this count, so it has to be set before the session is saved.
  session_.frames = framesStepped;
  int code = kExitOk;
  if (!options_.record.empty()) {
    if (const std::string why = bot::SaveSession(options_.record, session_); !why.empty()) {
      std::cerr << "hooprun: --record: " << why << "\n";
      code = kExitFailed;
    }
  }
  if (report_) {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    const double sim = engine_ ? engine_->GetTimeState().unscaledTime : 0.0;
    const UserSave* save = GameSave::GetUserSave();
    Json s = Json::object();
    s["summary"] = true;
    // A replay has no target number of levels, so its finished count stands here as well.
    s["levels"] = options_.autoplay > 0 ? options_.autoplay : watcher_.Finished();
    s["finished"] = watcher_.Finished();
    s["frames"] = framesStepped;
    s["simSeconds"] = reflect::DoubleToJson(sim);
    s["wallSeconds"] = reflect::DoubleToJson(wall);
    // 120 s of game time in 4 s of real time give a speed of 30.
    s["speed"] = reflect::DoubleToJson(wall > 0 ? sim / wall : 0.0);
    s["credited"] = credited_;
    s["balance"] = save ? save->Currency() : 0;
    s["round"] = save ? save->Round : 0;
    s["errors"] = errors_;
    s["residentKiB"] = ResidentKiB();
    if (options_.countAllocations) {
      s["allocationsPerFrame"] = reflect::DoubleToJson(runAllocations_.Mean());
      s["allocationFreeFrames"] = reflect::DoubleToJson(runAllocations_.ZeroShare());
      s["allocationsMedian"] = runAllocations_.Median();
      s["allocationsMax"] = runAllocations_.Max();
      s["allocationFrames"] = runAllocations_.Frames();
    }
    *report_ << s.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    report_->flush();
  }
  // A bot run cut short by --frames fails too: 3 levels of 5 give kExitFailed, even if the
  // recording was saved.
  if (options_.autoplay > 0 && (stuck_ || watcher_.Finished() < options_.autoplay)) code = kExitFailed;
  return code;
}

}  // namespace hr::app
