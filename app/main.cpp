// hooprun: the game. With a display it opens a window; headless it steps the loop at a fixed 1/60 s.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "app/Display.h"
#include "engine/assets/AssetRoot.h"
#include "engine/assets/ContentLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/HeapCounter.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Prefs.h"
#include "game/demo/DemoScene.h"
#include "game/flow/Commands.h"
#include "game/flow/GameStartup.h"
#include "game/flow/SceneContent.h"
#include "game/level/LevelContentCheck.h"
#include "game/level/LevelController.h"
#include "toolkit/camera/CameraDemo.h"

int main(int argc, char** argv) {
  CLI::App cli{"Hoop Run"};
  bool headless = false;
  bool realtime = false;
  int frames = -1;
  std::string dataDir;
  uint64_t seed = 0;
  std::string sceneName;
  std::string screenshot;
  bool validateAssets = false;
  bool countAllocations = false;
  std::string assetsDir;
  cli.add_flag("--headless", headless, "Run without a window");
  cli.add_flag("--realtime", realtime, "Headless: step with the real clock instead of a fixed 1/60 s");
  cli.add_option("--frames", frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--data-dir", dataDir, "Folder for the user record and preferences");
  cli.add_option("--seed", seed, "Seed of the random generator");
  cli.add_option("--scene", sceneName, "Load this scene instead of Main (e.g. demo)");
  cli.add_option("--screenshot", screenshot, "Write the last frame (--frames N) as a PNG");
  cli.add_flag("--count-allocations", countAllocations,
               "Log the heap allocations per frame over the second half of the run (--frames N)");
  cli.add_flag("--validate-assets", validateAssets, "Load every scene, template and resource, list every error");
  cli.add_option("--assets-dir", assetsDir, "Content folder (default: $HR_ASSETS_DIR or the repository's assets/)");
  CLI11_PARSE(cli, argc, argv);
  if (!assetsDir.empty()) hr::Assets::SetRoot(assetsDir);
  if (validateAssets) {
    hr::Log::SetConsoleEnabled(false);
    hr::Engine checker;
    hr::InstallContentLoader(checker);
    auto errors = hr::ValidateAssets(hr::Assets::Root());
    for (auto& e : GameStartup::CheckPhysicsSettings(hr::Assets::Root())) errors.push_back(std::move(e));
    for (auto& e : LevelContentCheck::Check(hr::Assets::Root())) errors.push_back(std::move(e));
    for (const auto& e : errors) std::cerr << e << "\n";
    std::cerr << "hooprun: " << errors.size() << " content error(s) in " << hr::Assets::Root().string() << "\n";
    return errors.empty() ? 0 : 1;
  }

  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!headless && !(display && *display) && !(wayland && *wayland)) {
    std::cerr << "hooprun: no display found; running headless\n";
    headless = true;
  }
  if (headless && frames < 0) frames = 600;

  const std::filesystem::path data =
      dataDir.empty() ? hr::Application::DefaultDataDir() : std::filesystem::path(dataDir);
  hr::Application::SetPersistentDataPath(data);
  hr::Prefs::Open(data);

  hr::EngineSettings settings;
  settings.dataDir = data;
  settings.seed = seed;
  hr::Engine engine(settings);
  // The start-up registrations run before the first scene loads.
  hr::InstallContentLoader(engine);
  GameStartup::Boot(engine);
  SceneContent::Register(engine);
  // The level succeeds when its money-shot round's outro ends.
  LevelController::SetSuccessCommandFactory([] { return std::make_shared<LevelSuccessCommand>(); });
  hr::Backend& backend = hr::app::OpenDisplay(engine, headless, screenshot);
  hr::app::RegisterDemoScene(engine.Scenes());
  // The camera toolkit's check rides on the demo scene: a tap blends to the other camera, the next shakes.
  engine.Scenes().sceneLoaded.Add([](hr::Scene& scene, hr::LoadSceneMode) {
    if (scene.Name() == hr::app::kDemoSceneName) CorvaneTools::CameraManager::CameraDemo::AddTo(scene);
  });
  if (sceneName.empty()) {
    engine.Scenes().LoadSceneAsync(0, hr::LoadSceneMode::Single);
  } else {
    // A scene file that is not in the build list (a practice or test scene) is added to it to be opened.
    // Only plain names: the name must not lead the file lookup out of the scenes folder.
    const bool plainName = std::all_of(sceneName.begin(), sceneName.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
    std::error_code ec;
    if (plainName && engine.Scenes().BuildIndexOf(sceneName) < 0 &&
        std::filesystem::is_regular_file(hr::Assets::Root() / "scenes" / (sceneName + ".json"), ec)) {
      auto list = engine.Scenes().BuildList();
      list.push_back(sceneName);
      engine.Scenes().SetBuildList(list);
    }
    engine.Scenes().LoadSceneAsync(sceneName, hr::LoadSceneMode::Single);
  }
  if (!screenshot.empty() && frames < 0) frames = 600;
  // A stale file from an earlier run must not pass for this run's capture.
  if (!screenshot.empty()) std::filesystem::remove(screenshot);

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  uint64_t allocationsAtHalf = 0;
  for (int frame = 0; (frames < 0 || frame < frames) && !engine.QuitRequested(); ++frame) {
    float dt = 1.0f / 60.0f;
    if (!headless || realtime) {
      const auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      if (!headless && !backend.CanRender()) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    if (!screenshot.empty() && frame == frames - 1) backend.CaptureNextFrame(screenshot);
    if (frame == frames / 2) allocationsAtHalf = hr::heap::Allocations();
    engine.Step(dt);
  }
  if (countAllocations && frames > 0) {
    const int measured = frames - frames / 2;
    const uint64_t n = hr::heap::Allocations() - allocationsAtHalf;
    hr::Log::Infof("hooprun: {} heap allocations in the last {} frames ({:.2f} a frame)", n, measured,
                   static_cast<double>(n) / measured);
  }
  engine.SendApplicationQuit();
  hr::Prefs::Save();
  hr::Log::Infof("hooprun: stopped after {} frames", engine.GetTimeState().frameCount);
  if (!screenshot.empty() && !std::filesystem::exists(screenshot)) {
    std::cerr << "hooprun: the screenshot " << screenshot << " was not written\n";
    return 1;
  }
  return 0;
}
