// What the start flow needs from screens and scene loading that arrive with other modules: the splash
// screen, the scene loading screen, the screen-wide reveal transition and the multi-scene loader.
// Each is a replaceable function; the defaults find no splash or loading screen, reveal nothing and
// load scenes with the engine's plain additive loads.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace FlowServices {

struct SceneLoadRequest {
  std::function<void()> endAction;       // run once every listed scene has loaded
  std::vector<std::string> scenes;       // loaded additively in this order, replacing loaded copies
  std::string activeScene;               // made active when all are loaded
  std::string sceneUsingLoadingScreen;   // the scene the loading screen waits for
  hr::Ref<hr::Behaviour> loadingScreen;  // may be none
};

struct Services {
  std::function<hr::Behaviour*()> findSplashScreen;
  // Shows the splash object, waits its duration, hides it, then runs atEnd.
  std::function<void(hr::Behaviour& splash, std::function<void()> atEnd)> showSplashScreenAndDo;
  std::function<void(hr::Behaviour& splash, bool value)> enableSplashScreen;
  std::function<hr::Behaviour*()> findLoadingScreen;
  std::function<void(SceneLoadRequest)> loadScenes;
  // The reveal transition (UnMaskTransition.Out with no end action, forced).
  std::function<void()> unmaskOut;
  // The cover transition (UnMaskTransition.In): covers the screen, then runs atEnd. False when there is
  // no wipe (atEnd is then not run).
  std::function<bool(std::function<void()> atEnd, bool forceEvenDuringTransition)> unmaskIn;
  // Starts unloading a loaded scene by name; atEnd (may be empty) runs when it is gone.
  std::function<void(const std::string& scene, std::function<void()> atEnd)> unloadScene;
  // The game's touch processing on or off (TouchInputHandler.SetActive on its instance).
  std::function<void(bool on)> setTouchProcessing;
  // The level's game score to analytics.
  std::function<void()> sendGameScore;
};

// The services in use; missing entries fall back to the defaults.
Services& Current();
void Reset();

// The default loader: for each scene, unload a loaded copy, then load it additively; when all are in,
// make `activeScene` active and run the end action. When one failed, the failure is logged and the end
// action does not run.
void LoadScenesAdditive(SceneLoadRequest request);

}  // namespace FlowServices
