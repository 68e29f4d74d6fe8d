#include "game/flow/GameStartup.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "game/core/GameSettings.h"
#include "game/flow/MainContext.h"
#include "game/screens/UserTracker.h"
#include "toolkit/core/Instantiator.h"
#include "toolkit/core/SingletonRegistry.h"
#include "toolkit/timing/TimeMachine.h"

namespace GameStartup {

void Register(hr::Engine& engine) {
  using namespace CorvaneTools::Core;
  // Singleton assets, with their file names.
  SingletonRegistry::RegisterScriptableObject<GameSettings>();
  // Auto-initialised singleton components join this list as their modules arrive.

  // Copies made by the toolkit (pools) are full copies of their templates.
  CorvaneTools::Core::SetCloneFunction(
      [](hr::GameObject& original, hr::Transform* parent) { return hr::Instantiate(original, parent, false); });
  // Used when there is no scenes/Main.json.
  engine.Scenes().RegisterBuilder("Main", BuildMainScene);
  TimeMachine::TimeMachine::InstallAfterFirstSceneLoad(engine);
}

void Boot(hr::Engine& engine) {
  Register(engine);
  CorvaneTools::Core::SingletonRegistry::RunBeforeSceneLoad(engine);
}

void BuildMainScene(hr::Scene&) {
  hr::GameObject::Create("MainContext").AddComponent<MainContext>();
  hr::GameObject::Create("UserTracker").AddComponent<UserTracker>();
}

}  // namespace GameStartup
