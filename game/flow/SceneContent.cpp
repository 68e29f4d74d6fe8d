/*
 * Fills the start flow's table of service functions with lambdas that call the toolkit's screens,
 * scene loader and wipe. The table deals in plain behaviours and scene names, so each lambda
 * converts to the toolkit's own types and decides what happens when the object is absent or of
 * another type. Installing again just overwrites the entries.
 */
#include "game/flow/SceneContent.h"

#include "engine/core/GameObject.h"
#include "game/flow/FlowServices.h"
#include "game/flow/MainContext.h"
#include "toolkit/levels/SceneLoader.h"
#include "toolkit/menus/SceneLoadingScreen.h"
#include "toolkit/menus/UnMaskTransition.h"

namespace SceneContent {

using namespace CorvaneTools;

namespace {
// A name that is neither "Menus" nor "Level" counts as Main, so a misspelt "Levels" loads Main
// without an error.
LevelManager::EScene SceneOf(const std::string& name) {
  if (name == "Menus") return LevelManager::EScene::Menus;
  if (name == "Level") return LevelManager::EScene::Level;
  return LevelManager::EScene::Main;
}
}  // namespace

void InstallFlowServices() {
  FlowServices::Services& s = FlowServices::Current();
  s.findSplashScreen = []() -> hr::Behaviour* { return Menus::SplashScreen::Find(); };
  s.showSplashScreenAndDo = [](hr::Behaviour& splash, std::function<void()> atEnd) {
    // A behaviour that is not a splash screen has nothing to show, so the end action runs at once
    // and the flow does not stall.
    if (auto* screen = dynamic_cast<Menus::SplashScreen*>(&splash))
      screen->ShowSplashScreenAndDo(std::move(atEnd));
    else if (atEnd)
      atEnd();
  };
  s.enableSplashScreen = [](hr::Behaviour& splash, bool value) {
    if (auto* screen = dynamic_cast<Menus::SplashScreen*>(&splash)) screen->EnableSplashScreen(value);
  };
  s.findLoadingScreen = []() -> hr::Behaviour* { return hr::FindObjectOfType<Menus::SceneLoadingScreen>(true); };
  s.loadScenes = [](FlowServices::SceneLoadRequest request) {
    std::vector<LevelManager::EScene> scenes;
    for (const std::string& name : request.scenes) scenes.push_back(SceneOf(name));
    // Null when the request has no loading screen or one of another type; the loader is created
    // either way.
    auto* screen = dynamic_cast<Menus::SceneLoadingScreen*>(request.loadingScreen.Get());
    auto loader = LevelManager::MultipleSceneLoader::Create(
        std::move(request.endAction), std::move(scenes), static_cast<int>(SceneOf(request.activeScene)),
        static_cast<int>(SceneOf(request.sceneUsingLoadingScreen)), screen, hr::FindObjectOfType<MainContext>());
    loader->Load();
  };
  s.unmaskOut = [] {
    if (Menus::UnMaskTransition* unmask = Menus::UnMaskTransition::Instance()) unmask->Out({}, true);
  };
  // False means that there is no wipe and atEnd was not called, so the caller has to carry on
  // itself. True means that the wipe has taken the callback.
  s.unmaskIn = [](std::function<void()> atEnd, bool force) {
    Menus::UnMaskTransition* unmask = Menus::UnMaskTransition::Instance();
    if (!unmask) return false;
    unmask->In(std::move(atEnd), force);
    return true;
  };
}

void Register(hr::Engine&) { InstallFlowServices(); }

}  // namespace SceneContent
