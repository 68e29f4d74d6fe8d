/*
 * Prepares the game before its first scene: types are registered with the toolkit, then physics
 * settings, singletons, the SDK and the player's switches are set up in that order. The main
 * scene's builder creates the objects that outlive no particular step here but that later code
 * looks up, such as the main context. Two content checks collect problems as messages instead of
 * stopping, and the physics check shares its reader with the real load, so both judge the file
 * alike.
 */
#include "game/flow/GameStartup.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AssetFile.h"
#include "engine/reflect/Json.h"
#include "game/analytics/AnalyticsTracker.h"
#include "game/core/GameSettings.h"
#include "game/core/PlayerOptions.h"
#include "game/flow/MainContext.h"
#include "game/screens/GameSave.h"
#include "game/screens/UserTracker.h"
#include "services/ads/AdsScreens.h"
#include "services/analytics/VelmoAnalytics.h"
#include "services/sdk/CorvaneSDK.h"
#include "toolkit/core/BuildHelpers.h"
#include "toolkit/core/Instantiator.h"
#include "toolkit/core/SingletonRegistry.h"
#include "toolkit/core/StateMachineUpdater.h"
#include "toolkit/device/DeviceMetrics.h"
#include "toolkit/timing/TimeMachine.h"

namespace GameStartup {

// Only declares types and hooks; Start creates what needs creating. It must therefore run before
// Start, as Boot does.
void Register(hr::Engine& engine) {
  using namespace CorvaneTools::Core;
  // Singleton assets, with their file names.
  SingletonRegistry::RegisterScriptableObject<GameSettings>();
  SingletonRegistry::RegisterScriptableObject<BuildHelpers::BuildSetting>();
  SingletonRegistry::RegisterScriptableObject<BuildHelpers::ScriptingSymbolManaged>();
  // Auto-initialised singleton components.
  SingletonRegistry::RegisterAutoInitialize<DesignPatterns::Helpers::StateMachineUpdater>();
  SingletonRegistry::RegisterAutoInitialize<CorvaneTools::VelmoManager::Analyticss::AnalyticsTime>();
  SingletonRegistry::RegisterAutoInitialize<Helpers::AppVersion>();
  SingletonRegistry::RegisterAutoInitialize<Helpers::Device>();

  // Copies made by the toolkit (pools) are full copies of their templates.
  CorvaneTools::Core::SetCloneFunction(
      [](hr::GameObject& original, hr::Transform* parent) { return hr::Instantiate(original, parent, false); });
  TimeMachine::TimeMachine::InstallAfterFirstSceneLoad(engine);
}

namespace {
// The settings read from the file, or none when it does not exist. A malformed file gives the
// defaults and its problem.
std::optional<hr::PhysicsSettings> ReadPhysicsSettings(const std::filesystem::path& file,
                                                       std::vector<std::string>& problems) {
  // A missing file is not a problem: the empty result makes the caller leave the engine's current
  // settings alone. A file that exists but can't be read or parsed returns default settings
  // instead, which do get applied.
  if (hr::AssetFile::Find(file) == hr::AssetFile::Status::Missing) return std::nullopt;
  std::string text, error;
  if (!hr::ReadTextFile(file, text, error)) {
    problems.push_back(error);
    return hr::PhysicsSettings{};
  }
  // Parsed once with the depth limit and the position of a problem, then in the form the reader takes.
  std::string parseError;
  hr::Json checked;
  if (!hr::reflect::ParseJson(text, checked, parseError)) {
    problems.push_back(fmt::format("{}: {}; using the default physics settings", file.string(), parseError));
    return hr::PhysicsSettings{};
  }
  // This second parse throws on bad JSON, so it must stay behind the checked parse above, which
  // has already returned for text it refuses. Problems with single values are added to the same
  // list.
  return hr::PhysicsSettingsFromJson(nlohmann::json::parse(text), file.string(), problems);
}
}  // namespace

std::filesystem::path PhysicsSettingsFile(const std::filesystem::path& assetsRoot) {
  return assetsRoot / "resources" / "PhysicsSettings.json";
}

void LoadPhysicsSettings(hr::Engine& engine) {
  std::vector<std::string> problems;
  const std::optional<hr::PhysicsSettings> settings =
      ReadPhysicsSettings(PhysicsSettingsFile(hr::Assets::Root()), problems);
  // Problems are logged but don't stop the start: the settings that came back are still applied.
  for (const std::string& p : problems) hr::Log::Error(p);
  if (settings) hr::PhysicsWorld::Of(engine).ApplySettings(*settings);
}

std::vector<std::string> CheckPhysicsSettings(const std::filesystem::path& assetsRoot) {
  std::vector<std::string> problems;
  // The settings are dropped on purpose; only the messages count, and the running physics world
  // isn't touched.
  ReadPhysicsSettings(PhysicsSettingsFile(assetsRoot), problems);
  return problems;
}

// Gathers all problems in one pass, so one bad entry doesn't hide the next. An empty list means
// none were found.
std::vector<std::string> CheckGameContent(hr::Engine& engine, const std::filesystem::path& assetsRoot) {
  std::vector<std::string> problems;
  const std::filesystem::path gameSave = assetsRoot / "resources" / "GameSave.json";
  if (!hr::AssetFile::Exists(gameSave)) {
    problems.push_back(gameSave.string() + ": the resource 'GameSave' (the user record's settings) is missing");
  } else {
    // Loading reports its own problems; what matters here is whether a record comes out of it.
    const GameSave* save = hr::Resources::Load<GameSave>("GameSave");
    // The null test must come first, since the next branch reads through the pointer. A record
    // that loads but names no user record is reported separately, because the level flow saves its
    // progress through that record.
    if (!save)
      problems.push_back(gameSave.string() + ": the resource 'GameSave' does not load");
    else if (!save->userSave.Get())
      problems.push_back(gameSave.string() + ": field 'userSave': the resource 'GameSave' names no user record");
  }
  for (const std::string& name : engine.Scenes().BuildList()) {
    const std::filesystem::path file = assetsRoot / "scenes" / (name + ".json");
    // Anything but a missing file is read, so one that exists but can't be opened is reported with
    // its reason. The text isn't parsed here.
    if (hr::AssetFile::Find(file) != hr::AssetFile::Status::Missing) {
      std::string text, error;
      if (!hr::ReadTextFile(file, text, error)) problems.push_back(error + " (scene '" + name + "' of the build list)");
    } else if (!engine.Scenes().HasBuilder(name)) {
      problems.push_back(file.string() + ": the scene '" + name + "' of the build list has no content file");
    }
  }
  return problems;
}

void Boot(hr::Engine& engine) {
  Register(engine);
  Start(engine);
}

// Physics settings go in first, so singletons created by the next call already find them. The
// player's switches come last because applying sound and music does nothing while no audio manager
// exists.
void Start(hr::Engine& engine) {
  LoadPhysicsSettings(engine);
  CorvaneTools::Core::SingletonRegistry::RunBeforeSceneLoad(engine);
  Corvane::VelmoSDK::SDKSetup::Setup();
  // The player's sound, music and vibration switches, as they were left.
  Game::PlayerOptions::ApplyAll();
}

void BuildMainScene(hr::Scene&) {
  // GameStartCommand looks this component up to run its scene loads on, so it has to exist before
  // the game is started.
  hr::GameObject::Create("MainContext").AddComponent<MainContext>();
  hr::GameObject::Create("UserTracker").AddComponent<UserTracker>();
  hr::GameObject::Create("AnalyticsTracker").AddComponent<AnalyticsTracker>();
  CorvaneTools::VelmoManager::BuildAdvertisementController();
  CorvaneTools::VelmoManager::BuildIntegrationChecker();
}

}  // namespace GameStartup
