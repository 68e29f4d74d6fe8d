/*
 * Forwards calls made from content to the level flow's commands and to the engine's scene manager.
 * The reflection block at the end makes the steps callable by name. The object keeps no state of
 * its own, so a refusal comes from the command or the scene manager.
 */
#include "game/flow/FlowSteps.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Reflect.h"
#include "game/flow/Commands.h"

namespace Game {

void FlowSteps::ReloadGame(bool cover) { ReloadGameCommand(cover).Execute(); }
void FlowSteps::RetryLevel() { LevelRetryCommand().Execute(); }
// The empty end action means nothing follows the unload; RetryLevel differs by entering the level
// again afterwards.
void FlowSteps::QuitLevel() { QuitLevelCommand(true, {}).Execute(); }
void FlowSteps::LevelSuccess() { LevelSuccessCommand().Execute(); }
void FlowSteps::LevelFail() { LevelFailCommand().Execute(); }

void FlowSteps::LoadScene(const std::string& name) {
  hr::Engine::Current().Scenes().LoadSceneAsync(name, hr::LoadSceneMode::Single);
}

void FlowSteps::LoadSceneAdditive(const std::string& name) {
  hr::Engine::Current().Scenes().LoadSceneAsync(name, hr::LoadSceneMode::Additive);
}

void FlowSteps::UnloadScene(const std::string& name) {
  hr::SceneManager& scenes = hr::Engine::Current().Scenes();
  if (hr::Scene* scene = scenes.GetSceneByName(name))
    scenes.UnloadSceneAsync(*scene);
  else
    hr::Log::Warningf("Flow.UnloadScene: no scene '{}' is loaded", name);
}

}  // namespace Game

HR_REFLECT(Game::FlowSteps) {
  // The name and default let a content call without arguments reload behind the wipe.
  HR_METHOD(ReloadGame, {"cover", true});
  HR_METHOD(RetryLevel);
  HR_METHOD(QuitLevel);
  HR_METHOD(LevelSuccess);
  HR_METHOD(LevelFail);
  HR_METHOD(LoadScene, "name");
  HR_METHOD(LoadSceneAdditive, "name");
  HR_METHOD(UnloadScene, "name");
}
