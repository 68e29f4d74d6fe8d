/*
 * Keeps one table of replaceable functions for the game flow, together with their defaults.
 * Current() refills empty entries from the defaults before it hands the table out, and Reset()
 * puts the whole table back, also on a process reset. The default scene loader starts its loads
 * together and lets the last one to finish make the chosen scene active and run the end action.
 */
#include "game/flow/FlowServices.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "game/analytics/AnalyticsTracker.h"
#include "game/core/LevelLink.h"
#include "toolkit/input/TouchInputHandler.h"

namespace FlowServices {

namespace {

Services Defaults() {
  Services s;
  s.findSplashScreen = [] { return static_cast<hr::Behaviour*>(nullptr); };
  // There is nothing to show or wait for, so the end action runs at once and the flow goes on.
  s.showSplashScreenAndDo = [](hr::Behaviour&, std::function<void()> atEnd) {
    if (atEnd) atEnd();
  };
  s.enableSplashScreen = [](hr::Behaviour&, bool) {};
  s.findLoadingScreen = [] { return static_cast<hr::Behaviour*>(nullptr); };
  s.loadScenes = LoadScenesAdditive;
  s.unmaskOut = [] {};
  // Returns false without running the action it was given; the caller must then run it itself.
  s.unmaskIn = [](std::function<void()>, bool) { return false; };
  s.unloadScene = [](const std::string& name, std::function<void()> atEnd) {
    hr::SceneManager& scenes = hr::Engine::Current().Scenes();
    hr::Scene* scene = scenes.GetSceneByName(name);
    if (!scene) {
      hr::Log::Warningf("Scene unloading: '{}' is not loaded", name);
      if (atEnd) atEnd();
      return;
    }
    auto op = scenes.UnloadSceneAsync(*scene);
    if (!atEnd) return;
    if (!op || op->IsDone())
      atEnd();
    else
      op->completed.Add([atEnd](hr::AsyncOperation&) { atEnd(); });
  };
  s.setTouchProcessing = [](bool on) {
    if (auto* handler = CorvaneTools::TouchInput::TouchInputHandler::INSTANCE())
      handler->SetActive(on);
    else
      hr::Log::Warning("Level flow: no touch input handler to switch");
  };
  s.sendGameScore = [] {
    AnalyticsTracker* tracker = AnalyticsTracker::Instance();
    const LevelLink* level = LevelLink::Current();
    if (tracker && level) tracker->SendGameScore(*level);
  };
  return s;
}

Services& Storage() {
  // Built on first use, so code that runs during static initialisation can already reach the
  // table.
  static Services s = Defaults();
  return s;
}

[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("FlowServices", &Reset);

}  // namespace

// Callers assign entries through the returned reference. An entry set to empty gets its default
// back at the next call of Current(), not before; calling it through an older reference until then
// would throw.
Services& Current() {
  Services& s = Storage();
  const Services d = Defaults();
  if (!s.findSplashScreen) s.findSplashScreen = d.findSplashScreen;
  if (!s.showSplashScreenAndDo) s.showSplashScreenAndDo = d.showSplashScreenAndDo;
  if (!s.enableSplashScreen) s.enableSplashScreen = d.enableSplashScreen;
  if (!s.findLoadingScreen) s.findLoadingScreen = d.findLoadingScreen;
  if (!s.loadScenes) s.loadScenes = d.loadScenes;
  if (!s.unmaskOut) s.unmaskOut = d.unmaskOut;
  if (!s.unmaskIn) s.unmaskIn = d.unmaskIn;
  if (!s.unloadScene) s.unloadScene = d.unloadScene;
  if (!s.setTouchProcessing) s.setTouchProcessing = d.setTouchProcessing;
  if (!s.sendGameScore) s.sendGameScore = d.sendGameScore;
  return s;
}

void Reset() { Storage() = Defaults(); }

void LoadScenesAdditive(SceneLoadRequest request) {
  hr::SceneManager& scenes = hr::Engine::Current().Scenes();
  struct State {
    SceneLoadRequest request;
    size_t remaining = 0;
    bool failed = false;
  };
  // Shared by all the callbacks, which can run after this function has returned.
  auto state = std::make_shared<State>();
  state->request = std::move(request);
  // Set to the full count before the first load starts. If it were counted up in the loop, a first
  // load that finishes at once would bring it to 0 and end the request with scenes still to come.
  state->remaining = state->request.scenes.size();
  auto finish = [state] {
    // The end action expects every listed scene: after a failed load it would run on what is missing.
    if (state->failed) {
      hr::Log::Error("Scene loading: a scene failed to load; the end action does not run");
      return;
    }
    hr::SceneManager& manager = hr::Engine::Current().Scenes();
    if (!state->request.activeScene.empty())
      if (hr::Scene* s = manager.GetSceneByName(state->request.activeScene)) manager.SetActiveScene(*s);
    if (state->request.endAction) state->request.endAction();
  };
  // With no scenes no callback would ever run, so the end action is run from here.
  if (state->remaining == 0) {
    finish();
    return;
  }
  for (const std::string& name : state->request.scenes) {
    // Looked up before the load is asked for, so the name can only find the old copy.
    if (hr::Scene* loaded = scenes.GetSceneByName(name)) scenes.UnloadSceneAsync(*loaded);
    auto op = scenes.LoadSceneAsync(name, hr::LoadSceneMode::Additive);
    auto onDone = [state, finish](hr::AsyncOperation& done) {
      // A failed load is still counted, so the last callback is reached and the error is logged
      // once.
      if (done.Failed()) state->failed = true;
      if (--state->remaining == 0) finish();
    };
    if (op->IsDone())
      onDone(*op);
    else
      op->completed.Add(onDone);
  }
}

}  // namespace FlowServices
