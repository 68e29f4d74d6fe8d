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
#include "engine/reflect/Json.h"
#include "game/core/GameSettings.h"
#include "game/flow/MainContext.h"
#include "game/screens/UserTracker.h"
#include "toolkit/core/BuildHelpers.h"
#include "toolkit/core/Instantiator.h"
#include "toolkit/core/SingletonRegistry.h"
#include "toolkit/core/StateMachineUpdater.h"
#include "toolkit/timing/TimeMachine.h"

namespace GameStartup {

void Register(hr::Engine& engine) {
  using namespace CorvaneTools::Core;
  // Singleton assets, with their file names.
  SingletonRegistry::RegisterScriptableObject<GameSettings>();
  SingletonRegistry::RegisterScriptableObject<BuildHelpers::BuildSetting>();
  SingletonRegistry::RegisterScriptableObject<BuildHelpers::ScriptingSymbolManaged>();
  // Auto-initialised singleton components. The session clock of the analytics, the app version and
  // the device metrics join this list with their modules.
  SingletonRegistry::RegisterAutoInitialize<DesignPatterns::Helpers::StateMachineUpdater>();

  // Copies made by the toolkit (pools) are full copies of their templates.
  CorvaneTools::Core::SetCloneFunction(
      [](hr::GameObject& original, hr::Transform* parent) { return hr::Instantiate(original, parent, false); });
  // Used when there is no scenes/Main.json.
  engine.Scenes().RegisterBuilder("Main", BuildMainScene);
  TimeMachine::TimeMachine::InstallAfterFirstSceneLoad(engine);
}

namespace {
// The settings read from the file, or none when it does not exist. A malformed file gives the
// defaults and its problem.
std::optional<hr::PhysicsSettings> ReadPhysicsSettings(const std::filesystem::path& file,
                                                       std::vector<std::string>& problems) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::string text, error;
  if (!hr::ReadTextFile(file, text, error)) {
    problems.push_back(error);
    return hr::PhysicsSettings{};
  }
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    std::string parseError;
    hr::Json ordered;
    hr::reflect::ParseJson(text, ordered, parseError);  // for the position
    problems.push_back(fmt::format("{}: {}; using the default physics settings", file.string(), parseError));
    return hr::PhysicsSettings{};
  }
  return hr::PhysicsSettingsFromJson(doc, file.string(), problems);
}
}  // namespace

std::filesystem::path PhysicsSettingsFile(const std::filesystem::path& assetsRoot) {
  return assetsRoot / "resources" / "PhysicsSettings.json";
}

void LoadPhysicsSettings(hr::Engine& engine) {
  std::vector<std::string> problems;
  const std::optional<hr::PhysicsSettings> settings =
      ReadPhysicsSettings(PhysicsSettingsFile(hr::Assets::Root()), problems);
  for (const std::string& p : problems) hr::Log::Error(p);
  if (settings) hr::PhysicsWorld::Of(engine).ApplySettings(*settings);
}

std::vector<std::string> CheckPhysicsSettings(const std::filesystem::path& assetsRoot) {
  std::vector<std::string> problems;
  ReadPhysicsSettings(PhysicsSettingsFile(assetsRoot), problems);
  return problems;
}

void Boot(hr::Engine& engine) {
  Register(engine);
  LoadPhysicsSettings(engine);
  CorvaneTools::Core::SingletonRegistry::RunBeforeSceneLoad(engine);
}

void BuildMainScene(hr::Scene&) {
  hr::GameObject::Create("MainContext").AddComponent<MainContext>();
  hr::GameObject::Create("UserTracker").AddComponent<UserTracker>();
}

}  // namespace GameStartup
