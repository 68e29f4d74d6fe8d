#include "app/Game.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

#include "app/Autoplay.h"
#include "app/ContentWatch.h"
#include "app/Display.h"
#include "app/FrameLoop.h"
#include "app/QuitSignals.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentLoader.h"
#include "engine/backend/sdl_audio/Mixer.h"
#include "engine/backend/sdl_gl/SdlPlatform.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/AssetFile.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/Prefs.h"
#include "game/core/GameAudio.h"
#include "game/core/GameSettings.h"
#include "game/demo/DemoScene.h"
#include "game/flow/Commands.h"
#include "game/flow/GameStartup.h"
#include "game/level/LevelContentCheck.h"
#include "game/level/LevelController.h"
#include "game/screens/GameSave.h"
#include "game/screens/UserSave.h"
#include "toolkit/camera/CameraDemo.h"
#include "toolkit/core/BuildHelpers.h"

namespace hr::app {

namespace fs = std::filesystem;

namespace {

void UseAssetsFolder(const Options& options) {
  if (!options.assetsDir.empty()) Assets::SetRoot(options.assetsDir);
}

// The scene builders and start-up registrations. A session then starts the game; the checks do not.
void RegisterGame(Engine& engine) {
  InstallContentLoader(engine);
  GameStartup::Register(engine);
  RegisterDemoScene(engine.Scenes());
  // The level succeeds when its money-shot round's outro ends.
  LevelController::SetSuccessCommandFactory([] { return std::make_shared<LevelSuccessCommand>(); });
}

// A scene file that is not in the build list (a practice or test scene) is added to it to be opened.
// Only plain names: the name must not lead the file lookup out of the scenes folder.
void AddSceneFileToBuildList(SceneManager& scenes, const std::string& sceneName) {
  const bool plainName = std::all_of(sceneName.begin(), sceneName.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
  if (plainName && scenes.BuildIndexOf(sceneName) < 0 &&
      AssetFile::Exists(Assets::Root() / "scenes" / (sceneName + ".json"))) {
    auto list = scenes.BuildList();
    list.push_back(sceneName);
    scenes.SetBuildList(list);
  }
}

// Where the capture is drawn before it is renamed over the requested path, so a run that fails
// leaves whatever was there before.
fs::path CaptureTemporary(const fs::path& screenshot) {
  return screenshot.parent_path() / (screenshot.filename().string() + ".tmp" + std::to_string(::getpid()) + ".png");
}

// Moves the finished capture to its place; false (said on stderr) when there is none.
bool PlaceCapture(const fs::path& temporary, const fs::path& screenshot) {
  std::error_code ec;
  if (!fs::is_regular_file(temporary, ec)) {
    std::cerr << "hooprun: the screenshot " << screenshot.string() << " was not written\n";
    return false;
  }
  fs::rename(temporary, screenshot, ec);
  if (ec) {
    std::cerr << "hooprun: the screenshot could not be moved to " << screenshot.string() << ": " << ec.message()
              << "\n";
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// What a session is checked against before anything touches the data folder, found in an engine of
// its own: the content problems that would stop or hang the game (each naming the file and the
// field), the number of level designs and the user record's file name in the data folder.
struct ContentFacts {
  std::vector<std::string> problems;
  int levelCount = 0;
  std::string recordName;
};

ContentFacts CheckBeforeStart(const Options& options) {
  ContentFacts facts;
  Engine checker;
  RegisterGame(checker);
  const fs::path root = Assets::Root();
  auto add = [&](std::vector<std::string> more) {
    for (auto& m : more) facts.problems.push_back(std::move(m));
  };
  if (options.sceneName.empty()) {
    // Without these the session would run on stand-ins, save the record under another name or never
    // end a level.
    add(GameStartup::CheckGameContent(checker, root));
    add(LevelContentCheck::Check(root));
    add(Game::Sound::CheckFiles(root));
  } else if (options.sceneName == kDemoSceneName) {
    add(CheckDemoScene(root));
  }
  std::string error;
  if (const auto* s =
          dynamic_cast<GameSettings*>(checker.GetOrAddSubsystem<AssetStore>().LoadResource("GameSettings", error)))
    facts.levelCount = s->LevelCount;
  if (const auto* g = Resources::Load<GameSave>("GameSave"))
    if (const UserSave* u = g->userSave.Get();
        u && u->saveConfig.directoryMode == CorvaneTools::Core::Save::DirectoryMode::RelativeToPersistentDataPath) {
      const std::string name =
          (fs::path(u->saveConfig.directory) / (u->saveConfig.fileName + "." + u->saveConfig.fileExtension))
              .generic_string();
      if (bot::PlainFileName(name)) facts.recordName = name;
    }
  return facts;
}

// A session's state, in the order the run makes (and the end undoes) it: the driver, the data
// folder's lock, the engine, then what the frame loop reads.
struct RunState {
  explicit RunState(const Options& given) : options(given) {}
  const Options options;
  std::optional<SessionDriver> driver;
  std::unique_ptr<FolderLock> lock;
  std::optional<Engine> engine;
  bool headless = false;
  Options run;
  std::string firstName;
  std::shared_ptr<AsyncOperation> firstScene;
  fs::path capture;
  std::unique_ptr<ContentWatch> watch;
  std::optional<FrameLoop> loop;
  std::function<int()> finish;
};

}  // namespace

bool WaitWhileSuspended(Engine& engine, Backend& backend) {
  if (!backend.Suspended()) return false;
  Log::Info("hooprun: in the background; the frame loop waits");
  while (backend.Suspended() && !engine.QuitRequested() && QuitSignal() == 0) backend.WaitForEvents(100);
  Log::Info("hooprun: back in the foreground");
  return true;
}

std::vector<std::string> ContentErrors(Engine& engine, const fs::path& root) {
  auto errors = ValidateAssets(root);
  for (auto& e : GameStartup::CheckPhysicsSettings(root)) errors.push_back(std::move(e));
  for (auto& e : LevelContentCheck::Check(root)) errors.push_back(std::move(e));
  for (auto& e : GameStartup::CheckGameContent(engine, root)) errors.push_back(std::move(e));
  for (auto& e : Game::Sound::CheckFiles(root)) errors.push_back(std::move(e));
  for (auto& e : CheckDemoScene(root)) errors.push_back(std::move(e));
  for (auto& e : Animator::CheckControllers(root)) errors.push_back(std::move(e));
  return errors;
}

int CheckContent(const Options& options) {
  UseAssetsFolder(options);
  Log::SetConsoleEnabled(false);
  Engine checker;
  // The builders too: a build-list scene may be made in code instead of a file.
  RegisterGame(checker);
  const auto errors = ContentErrors(checker, Assets::Root());
  for (const auto& e : errors) std::cerr << e << "\n";
  std::cerr << "hooprun: " << errors.size() << " content error(s) in " << Assets::Root().string() << "\n";
  return errors.empty() ? kExitOk : kExitFailed;
}

int Run(const Options& given) {
  // What the frame loop uses lives here, on the heap: in the browser the frames are called by the
  // page after this function's frame is gone (the call that starts them does not return).
  auto owned = std::make_unique<RunState>(given);
  RunState& st = *owned;
  const Options& options = st.options;
  UseAssetsFolder(options);
  // Everything that can refuse the run is checked before anything touches the data folder: a run
  // that never starts must leave the player's files as they were.
  SessionDriver& driver = st.driver.emplace(options);
  if (!driver.Load(std::cerr)) return kExitUsage;
  const ContentFacts content = CheckBeforeStart(options);
  for (const auto& m : content.problems) std::cerr << "hooprun: " << m << "\n";
  if (!content.problems.empty()) {
    std::cerr << "hooprun: the game cannot start with this content (see --validate-assets)\n";
    return kExitFailed;
  }
  if (!driver.Check(content.levelCount, GameFiles(content.recordName), std::cerr)) return kExitUsage;

  const fs::path data = options.dataDir.empty() ? Application::DefaultDataDir() : options.dataDir;
  // Held for the whole run: the descriptors close (and the lock goes) when Run returns or the process ends.
  std::string lockError;
  switch (FolderLock::Acquire(data, st.lock, lockError)) {
    case FolderLock::Result::Locked:
      break;
    case FolderLock::Result::InUse:
      std::cerr << "hooprun: " << lockError << "; close it first\n";
      return kExitDataFolder;
    case FolderLock::Result::Failed:
      std::cerr << "hooprun: the data folder cannot be used: " << lockError << "\n";
      return kExitDataFolder;
  }
  if (!driver.Prepare(data, std::cerr)) return kExitUsage;
  // From here a signal is a quit like any other: the saves below still run.
  InstallQuitSignals();
  Application::SetPersistentDataPath(data);
  Prefs::Open(data);

  EngineSettings settings;
  settings.dataDir = data;
  settings.seed = options.replay.empty() ? options.seed : driver.Seed();
  Engine& engine = st.engine.emplace(settings);
  Log::Infof("hooprun: random seed {}{}", settings.seed,
             options.seedGiven         ? " (--seed)"
             : !options.replay.empty() ? " (the replay's)"
                                       : "");
  // The start-up registrations run before the first scene loads.
  RegisterGame(engine);
  GameStartup::Start(engine);
  driver.Start(engine);
  bool& headless = st.headless;
  headless = options.headless;
  Backend* display = OpenDisplay(engine, options, headless);
  if (!display) return kExitFailed;
  Backend& backend = *display;
  Options& run = st.run;
  run = options;
  // A headless run (asked for, or fallen back to) stops by itself.
  if (headless && run.frames < 0 && options.autoplay == 0 && options.replay.empty()) run.frames = 600;
  // Headless runs are silent by design; a window without a sound device plays silently too.
  audio::MixerSettings mixer;
  mixer.silent = headless;
  if (!audio::Mixer::Open(mixer)) std::cerr << "hooprun: no sound (the mixer did not open)\n";
  // The camera toolkit's check rides on the demo scene: a tap blends to the other camera, the next shakes.
  engine.Scenes().sceneLoaded.Add([](Scene& scene, LoadSceneMode) {
    if (scene.Name() == kDemoSceneName) CorvaneTools::CameraManager::CameraDemo::AddTo(scene);
  });
  if (!options.sceneName.empty()) AddSceneFileToBuildList(engine.Scenes(), options.sceneName);
  st.firstName = options.sceneName.empty() ? engine.Scenes().BuildList().front() : options.sceneName;
  const auto& firstScene = st.firstScene =
      options.sceneName.empty() ? engine.Scenes().LoadSceneAsync(0, LoadSceneMode::Single)
                                : engine.Scenes().LoadSceneAsync(options.sceneName, LoadSceneMode::Single);
  const fs::path& capture = st.capture = options.screenshot.empty() ? fs::path() : CaptureTemporary(options.screenshot);

  // Content hot reload is a designer's tool: development builds only.
  std::unique_ptr<ContentWatch>& watch = st.watch;
  if (options.watch) {
    if (CorvaneTools::Core::BuildHelpers::CurrentBuildType() ==
        CorvaneTools::Core::BuildHelpers::BuildType::Development)
      watch = std::make_unique<ContentWatch>(engine, Assets::Root());
    else
      std::cerr << "hooprun: --watch works in development builds only; this one is not\n";
  }
  FrameLoop& loop = st.loop.emplace(engine, backend, run, headless, capture, *firstScene, driver, kCallerPacesFrames);
  if (watch) loop.afterStep = [w = watch.get()] { w->Poll(); };
  // What follows the last frame: the quit, the saves, the driver's report and the exit code.
  st.finish = [&st]() -> int {
    const Options& options = st.options;
    Engine& engine = *st.engine;
    SessionDriver& driver = *st.driver;
    const auto& firstScene = st.firstScene;
    const fs::path& capture = st.capture;
    const int stepped = st.loop->Finish();
    if (const int sig = QuitSignal()) Log::Infof("hooprun: quitting on signal {}", sig);
    engine.SendApplicationQuit();
    audio::Mixer::Close();
    Prefs::Save();
    Log::Infof("hooprun: stopped after {} frames", engine.GetTimeState().frameCount);
    const int driven = driver.Finish(stepped);
    if (firstScene->Failed()) {
      std::cerr << "hooprun: the scene '" << st.firstName << "' could not be loaded\n";
      std::error_code ec;
      if (!capture.empty()) fs::remove(capture, ec);
      return kExitFailed;
    }
    if (!capture.empty() && QuitSignal() == 0 && !PlaceCapture(capture, options.screenshot)) return kExitFailed;
    if (!capture.empty() && QuitSignal() != 0) {
      std::error_code ec;
      fs::remove(capture, ec);
    }
    return driven;
  };
#ifdef __EMSCRIPTEN__
  owned.release();  // the page's frames use it for as long as the page is open
#endif
  return RunFrameLoop(loop, st.finish);
}

}  // namespace hr::app

namespace hr::app {

int RunGame(int argc, char** argv) {
  Options options;
  if (auto code = ParseCommandLine(argc, argv, options, std::cout, std::cerr)) return *code;
  if (Application::IsPhone()) {
    // The content is inside the APK or the bundle, the saves in the app's own folder.
    UseSdlAssetReader();
    if (options.assetsDir.empty()) options.assetsDir = SdlAssetsRoot();
    if (options.dataDir.empty()) options.dataDir = SdlDataDir();
  }
#ifdef __EMSCRIPTEN__
  // The page packs the assets at /assets and mounts the browser's storage at /data (app/web/pre.js).
  if (options.assetsDir.empty()) options.assetsDir = "/assets";
  if (options.dataDir.empty()) options.dataDir = "/data";
#endif
  if (auto code = ValidateOptions(options, std::cerr)) return *code;
  ChooseSeed(options);
  return options.validateAssets ? CheckContent(options) : Run(options);
}

}  // namespace hr::app
