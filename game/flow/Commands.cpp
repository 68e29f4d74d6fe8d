#include "game/flow/Commands.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Prefs.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameAudio.h"
#include "game/core/GameFlow.h"
#include "game/core/LevelLink.h"
#include "game/flow/FlowServices.h"
#include "game/screens/GameSave.h"
#include "toolkit/menus/MenuManager.h"

namespace {

using CorvaneTools::Menus::Menu;
using CorvaneTools::Menus::MenuList;
using CorvaneTools::Menus::MenuManager;
using MenuField = CorvaneTools::Menus::ScreenRef MenuList::*;

Menu* MenuAt(MenuField field, const char* name) {
  MenuManager* manager = MenuManager::Instance();
  Menu* menu = manager ? (manager->MenuList().*field).Get() : nullptr;
  if (!menu) hr::Log::Warningf("Level flow: no {} to show or hide", name);
  return menu;
}
void ShowMenu(MenuField field, const char* name) {
  if (Menu* m = MenuAt(field, name)) m->Show({}, false, {}, true);
}
void HideMenu(MenuField field, const char* name) {
  if (Menu* m = MenuAt(field, name)) m->Hide({}, {}, true);
}
void HideAllMenusImmediately() {
  if (MenuManager* manager = MenuManager::Instance()) manager->HideAllMenusImmediately();
}

bool LevelEnded() {
  const LevelLink* level = LevelLink::Current();
  return level && level->State() == LevelLink::LevelState::Ended;
}

hr::Routine PlaySuccess() {
  HideAllMenusImmediately();
  co_await hr::WaitForSeconds{LevelSuccessCommand::kVictoryDelay};
  ShowMenu(&MenuList::currencyMenu, "CurrencyMenu");
  ShowMenu(&MenuList::victoryMenu, "VictoryMenu");
}

hr::Routine PlayFail() {
  HideMenu(&MenuList::levelDisplayMenu, "LevelDisplayMenu");
  co_await hr::WaitForSeconds{LevelFailCommand::kFailDelay};
  ShowMenu(&MenuList::failMenu, "FailMenu");
}

// Starts a timed step on the level controller; without one it cannot be timed and is dropped.
void RunOnLevel(hr::Routine routine, const char* what) {
  LevelLink* level = LevelLink::Current();
  if (!level) {
    hr::Log::Errorf("Level flow: no level controller to run {} on", what);
    return;
  }
  level->RoutineHost().StartCoroutine(std::move(routine));
}

bool reloadUnderWay = false;

// The screens' reload requests go through the command.
[[maybe_unused]] const bool kReloadHandler =
    (GameFlow::SetReloadHandler([](bool cover) { ReloadGameCommand(cover).Execute(); }), true);

}  // namespace

bool AppStartCommand::IsFirstLaunch() const {
  return !hr::Prefs::HasKey(firstAppLaunchKey) || hr::Prefs::GetInt(firstAppLaunchKey) == 0;
}

void AppStartCommand::Execute() {
  EventDispatcher::Dispatch(EGlobal::AppStart);
  UserSave* save = GameSave::GetUserSave();
  save->IncrementSessionCount();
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
  ReloadGameCommand::ReloadArrived();
  EventDispatcher::Dispatch(EGlobal::EnterLevel);
  auto& services = FlowServices::Current();
  if (hr::Behaviour* loading = services.findLoadingScreen()) hr::Destroy(loading->GetGameObject());
  services.unmaskOut();
  LevelStartCommand().Execute();
}

void LevelStartCommand::Execute() {
  EventDispatcher::Dispatch(EGlobal::StartLevel);
  Game::Sound::Music(Game::Sound::PlayMusic);
  UserSave* save = GameSave::GetUserSave();
  save->LastLevel = save->LevelToLoad;
  save->Save();
  HideAllMenusImmediately();
  ShowMenu(&MenuList::levelDisplayMenu, "LevelDisplayMenu");
  ShowMenu(&MenuList::scoreMenu, "ScoreMenu");
  ReadyToPlayCommand().Execute();
}

void ReadyToPlayCommand::Execute() {
  FlowServices::Current().setTouchProcessing(true);
  ShowMenu(&MenuList::tutoMenu, "TutoMenu");
  EventDispatcher::Dispatch(EGlobal::ReadyToPlay);
}

void LevelEndCommand::Execute() {
  EventDispatcher::Dispatch(EGlobal::EndLevel);
  // The result screens come in over the music fading out; the next level brings it back.
  Game::Sound::StopMusic();
  HideMenu(&MenuList::scoreMenu, "ScoreMenu");
  HideMenu(&MenuList::minigameShotMenu, "MinigameShotMenu");
  UserSave* save = GameSave::GetUserSave();
  ++save->Round;
  save->Save();
  hr::Log::Info("end");
  FlowServices::Current().setTouchProcessing(false);
}

void LevelSuccessCommand::Execute() {
  if (LevelEnded()) return;
  EventDispatcher::Dispatch(EGlobal::LevelSuccess);
  LevelEndCommand().Execute();
  UserSave* save = GameSave::GetUserSave();
  ++save->LevelToLoad;
  save->Save();
  RunOnLevel(PlaySuccess(), "the victory screens");
  FlowServices::Current().sendGameScore();
}

void LevelFailCommand::Execute() {
  hr::Log::Info("END");
  if (LevelEnded()) return;
  EventDispatcher::Dispatch(EGlobal::LevelFail);
  LevelEndCommand().Execute();
  RunOnLevel(PlayFail(), "the fail screen");
}

bool ReloadGameCommand::ReloadUnderWay() { return reloadUnderWay; }
void ReloadGameCommand::ReloadArrived() { reloadUnderWay = false; }
void ReloadGameCommand::ResetStatics() { reloadUnderWay = false; }

void ReloadGameCommand::Execute() {
  // A second press during the cover would start the game (and load the scenes) twice.
  if (reloadUnderWay) {
    hr::Log::Warning("ReloadGameCommand: a reload is already under way; this one is ignored");
    return;
  }
  reloadUnderWay = true;
  if (useInTransitionBefore && FlowServices::Current().unmaskIn([] { GameStartCommand().Execute(); }, true)) return;
  GameStartCommand().Execute();
}

void QuitLevelCommand::Execute() {
  auto unload = [atEnd = atQuitEnd] { FlowServices::Current().unloadScene("Level", atEnd); };
  // Without the wipe the level is unloaded at once, as a reload does.
  if (!useTransition || !FlowServices::Current().unmaskIn(unload, false)) unload();
}

void LevelRetryCommand::Execute() {
  QuitLevelCommand(true, [] { EnterLevelCommand().Execute(); }).Execute();
}

namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("ReloadGameCommand", &ReloadGameCommand::ResetStatics);
}  // namespace
