/*
 * Carries a driven run from the options to an exit code, with session_ as the state the stages
 * share. Prepare settles what session_ holds, so it has to come before Start, which builds the
 * bot, the recorder or the player from it. Each frame is then bracketed: BeforeFrame feeds input
 * in, AfterFrame takes the touches and the level results out and says when to stop. Finish turns
 * the totals gathered on the way into the recording, the summary line and the exit code.
 */
#include "app/Autoplay.h"

#include <fmt/format.h>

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

namespace hr::app {

namespace fs = std::filesystem;

// The second number in statm is the resident size in pages, counted here as 4 KiB each: 25000
// pages give 100000 KiB.
long ResidentKiB() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return n == 2 ? resident * 4 : 0;
}

namespace {

// The data folder's files (relative names with '/'), the lock file left out.
bool ReadFolder(const fs::path& dir, std::map<std::string, std::string>& out, std::string& error) {
  std::error_code ec;
  // A folder that does not exist reads as an empty one, which is a success.
  if (!fs::exists(dir, ec)) return true;
  // A failed open or step ends the walk with ec set rather than throwing; the check after the loop
  // tells that from a walk that reached the end.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string name = fs::relative(it->path(), dir, ec).generic_string();
    // Were the lock file counted, a folder holding nothing else would not look empty and Prepare
    // would refuse to replay into it.
    if (name == FolderLock::kFileName) continue;
    auto bytes = ReadFile(it->path(), &error);
    if (!bytes) return false;
    out[name] = std::move(*bytes);
  }
  if (ec) {
    error = "cannot read the folder " + dir.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace

// The options are kept by reference and read until Finish, so they must outlive the driver. The
// values copied into session_ are those of a fresh run; Prepare hands session_ to LoadSession for
// a replay, so Step and Seed are to be read after it.
SessionDriver::SessionDriver(const Options& options) : options_(options) {
  session_.build = Application::Version();
  session_.seed = options.seed;
  session_.step = kStep;
  session_.level = options.level;
  session_.autoplay = options.autoplay;
  session_.botSkill = options.autoplay > 0 ? options.botSkill : 0.0f;
}

SessionDriver::~SessionDriver() {
  // The listener captured this, so it has to go before the object does; -1 means Start never added
  // one.
  if (errorListener_ >= 0) Log::RemoveListener(errorListener_);
}

bool SessionDriver::Active() const {
  return options_.autoplay > 0 || !options_.record.empty() || !options_.replay.empty() || options_.level >= 0;
}

bool SessionDriver::Prepare(const fs::path& dataDir, std::ostream& err) {
  std::string error;
  std::map<std::string, std::string> present;
  if (!ReadFolder(dataDir, present, error)) {
    err << "hooprun: " << error << "\n";
    return false;
  }
  if (options_.replay.empty()) {
    if (!options_.record.empty()) session_.startFiles = std::move(present);
    return true;
  }
  if (!bot::LoadSession(options_.replay, Application::Version(), session_, error)) {
    err << "hooprun: --replay: " << error << "\n";
    return false;
  }
  // The run starts from the recorded files: an empty folder gets them, a folder with others is refused
  // rather than overwritten (it may hold someone's progress).
  if (!present.empty() && present != session_.startFiles) {
    err << "hooprun: --replay: the data folder " << dataDir.string()
        << " holds other files than the session started with; replay into an empty folder\n";
    return false;
  }
  // By now the folder is either empty or equal to the recorded set, so files are written only in
  // the first case.
  for (const auto& [name, bytes] : session_.startFiles) {
    if (present.count(name)) continue;
    const fs::path file = dataDir / fs::path(name);
    std::error_code ec;
    // Recorded names may contain subfolders. The result is not checked here because the write that
    // follows reports its own failure.
    fs::create_directories(file.parent_path(), ec);
    if (const std::string why = WriteFileAtomic(file, bytes); !why.empty()) {
      err << "hooprun: --replay: " << why << "\n";
      return false;
    }
  }
  return true;
}

bool SessionDriver::Start(Engine& engine, std::ostream& err) {
  engine_ = &engine;
  wallStart_ = std::chrono::steady_clock::now();
  errorListener_ = Log::AddListener([this](const std::string&, const std::string&, LogType type) {
    if (type == LogType::Error || type == LogType::Exception || type == LogType::Assert) ++errors_;
  });
  // Taken from the session and not from the options, so a replay starts at the level it was
  // recorded with.
  const int level = session_.level;
  if (level >= 0) {
    const GameSettings* settings = GameSettings::Instance();
    // Without settings the count is 0 and each level is refused. With 30 designs, 29 is the last
    // one accepted.
    const int count = settings ? settings->LevelCount : 0;
    if (level >= count) {
      err << fmt::format("hooprun: --level {}: the game has {} level designs (0 to {})\n", level, count, count - 1);
      return false;
    }
    // Once the record is loaded (the Main scene's context loads it) and long before the level is entered.
    engine.Scenes().sceneLoaded.Add([level](Scene& scene, LoadSceneMode) {
      // Only the build list's first scene matters. The listener stays registered, so loading that
      // scene again sets the level again.
      if (scene.BuildIndex() != 0) return;
      if (UserSave* save = GameSave::GetUserSave()) {
        save->LevelToLoad = level;
        save->Save();
        Log::Infof("hooprun: starting at level design {} (--level)", level);
      }
    });
  }
  // A run that only records or only picks a level leaves report_ null, which switches off the
  // level lines and the summary further on.
  if (options_.autoplay > 0 || !options_.replay.empty()) {
    if (!options_.report.empty()) {
      reportFile_.open(options_.report, std::ios::out | std::ios::trunc);
      if (!reportFile_) {
        err << "hooprun: --report " << options_.report.string() << ": cannot be written\n";
        return false;
      }
      report_ = &reportFile_;
    } else {
      report_ = &std::cout;
    }
  }
  if (options_.autoplay > 0)
    bot_ = std::make_unique<bot::Bot>(engine, bot::BotSettings{options_.botSkill, options_.seed});
  if (!options_.record.empty()) recorder_.emplace(session_);
  if (!options_.replay.empty()) player_.emplace(session_);
  return true;
}

void SessionDriver::BeforeFrame(int frame, float dt) {
  if (player_) player_->BeforeFrame(frame, InputSource::Of(*engine_));
  if (bot_) bot_->BeforeFrame(dt);
}

bool SessionDriver::AfterFrame(int frame) {
  // Comes before the returns below, so the touches of the last frame are recorded too.
  if (recorder_) recorder_->AfterFrame(frame, InputSource::Of(*engine_).Touches());
  const double now = engine_->GetTimeState().unscaledTime;
  if (report_ && watcher_.AfterFrame(now)) {
    const bot::LevelReport& r = watcher_.Last();
    *report_ << bot::ToJsonLine(r) << "\n";
    report_->flush();
    credited_ += r.credited;
    lastFinishAt_ = now;
    Log::Infof("autoplay: level {} finished ({} of {}), resident memory {} KiB", r.level, watcher_.Finished(),
               options_.autoplay, ResidentKiB());
  }
  // frames is a count while frame is an index: a session of 600 frames is over after frame 599.
  if (player_) return frame + 1 >= session_.frames;
  if (options_.autoplay > 0) {
    if (watcher_.Finished() >= options_.autoplay) return true;
    // Measured from the last finished level, or from 0 for the first. After a finish at 95 s the
    // run gives up once the clock passes 695 s.
    if (now - lastFinishAt_ > kLevelTimeout) {
      Log::Errorf("autoplay: no level finished in {} s of game time; the bot is stuck", kLevelTimeout);
      stuck_ = true;
      return true;
    }
  }
  return false;
}

int SessionDriver::Finish(int framesStepped) {
  // Must be set before the session is saved, since a replay stops by this count.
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
    // A replay has no target number of levels, so it reports those it finished.
    s["levels"] = options_.autoplay > 0 ? options_.autoplay : watcher_.Finished();
    s["finished"] = watcher_.Finished();
    s["frames"] = framesStepped;
    s["simSeconds"] = reflect::DoubleToJson(sim);
    s["wallSeconds"] = reflect::DoubleToJson(wall);
    s["speed"] = reflect::DoubleToJson(wall > 0 ? sim / wall : 0.0);
    s["credited"] = credited_;
    s["balance"] = save ? save->Currency() : 0;
    s["round"] = save ? save->Round : 0;
    s["errors"] = errors_;
    s["residentKiB"] = ResidentKiB();
    *report_ << s.dump() << "\n";
    report_->flush();
  }
  // Also catches a bot run that a frame cap ended early: 3 levels finished out of 5 is a failure.
  if (options_.autoplay > 0 && (stuck_ || watcher_.Finished() < options_.autoplay)) code = kExitFailed;
  return code;
}

}  // namespace hr::app
