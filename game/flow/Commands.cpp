#include "game/flow/Commands.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/flow/FlowServices.h"
#include "game/screens/GameSave.h"

bool AppStartCommand::IsFirstLaunch() const {
  return !hr::Prefs::HasKey(firstAppLaunchKey) || hr::Prefs::GetInt(firstAppLaunchKey) == 0;
}

void AppStartCommand::Execute() {
  EventDispatcher::Dispatch(EGlobal::AppStart);
  UserSave* save = GameSave::GetUserSave();
  ++save->SessionCount;
  save->Save();
  if (hr::Behaviour* splash = splashScreen.Get()) FlowServices::Current().enableSplashScreen(*splash, false);
  GameStartCommand().Execute();
}

void GameStartCommand::Execute() {
  EventDispatcher::Dispatch(EGlobal::GameReady);
  auto& services = FlowServices::Current();
  FlowServices::SceneLoadRequest request;
  request.endAction = [] { EnterLevelCommand().Execute(); };
  request.scenes = {"Menus", "Level"};
  request.activeScene = "Level";
  request.sceneUsingLoadingScreen = "Level";
  request.loadingScreen = hr::Ref<hr::Behaviour>(services.findLoadingScreen());
  services.loadScenes(std::move(request));
}

void EnterLevelCommand::Execute() {
  hr::Log::Info("ENTER LEVEL");
  EventDispatcher::Dispatch(EGlobal::EnterLevel);
  auto& services = FlowServices::Current();
  if (hr::Behaviour* loading = services.findLoadingScreen()) hr::Destroy(loading->GetGameObject());
  services.unmaskOut();
  LevelStartCommand().Execute();
}

void LevelStartCommand::Execute() { hr::Log::Warning("LevelStartCommand: the level flow is not built yet"); }
