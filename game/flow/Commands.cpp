#include "game/flow/Commands.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Prefs.h"
#include "game/analytics/AnalyticsTracker.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameAudio.h"
#include "game/core/GameFlow.h"
#include "game/core/LevelLink.h"
#include "game/flow/MainContext.h"
#include "game/screens/GameSave.h"
#include "toolkit/input/TouchInputHandler.h"
#include "toolkit/levels/SceneLoader.h"
#include "toolkit/menus/MenuManager.h"
#include "toolkit/menus/UnMaskTransition.h"

namespace {

using CorvaneTools::LevelManager::EScene;
using CorvaneTools::Menus::Menu;
using CorvaneTools::Menus::MenuList;
using CorvaneTools::Menus::MenuManager;
using CorvaneTools::Menus::SceneLoadingScreen;
using CorvaneTools::Menus::UnMaskTransition;
using MenuField = CorvaneTools::Menus::ScreenRef MenuList::*;

// Takes a pointer to a member of the menu list, so one function serves every menu. A missing
// manager and an empty reference both end in the warning and null, and ShowMenu and HideMenu then
// do nothing.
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

SceneLoadingScreen* LoadingScreen() { return hr::FindObjectOfType<SceneLoadingScreen>(true); }

void SetTouchProcessing(bool on) {
  if (auto* handler = CorvaneTools::TouchInput::TouchInputHandler::INSTANCE())
    handler->SetActive(on);
  else
    hr::Log::Warning("Level flow: no touch input handler to switch");
}

// Covers the screen with the wipe, then runs atEnd; false (atEnd not run) when there is no wipe.
bool Cover(std::function<void()> atEnd, bool force) {
  UnMaskTransition* unmask = UnMaskTransition::Instance();
  if (!unmask) return false;
  unmask->In(std::move(atEnd), force);
  return true;
}

// Starts unloading a loaded scene; atEnd (may be empty) runs when it is gone, at once when it is not
// loaded.
void UnloadScene(const std::string& name, std::function<void()> atEnd) {
  hr::SceneManager& scenes = hr::Engine::Current().Scenes();
  hr::Scene* scene = scenes.GetSceneByName(name);
  if (!scene) {
    hr::Log::Warningf("Scene unloading: '{}' is not loaded", name);
    if (atEnd) atEnd();
    return;
  }
  auto op = scenes.UnloadSceneAsync(*scene);
  if (!atEnd) return;
  // The callback is added only to an operation still running. With no operation, or one already
  // done, atEnd runs here, so the caller's next step follows in each case.
  if (!op || op->IsDone())
    atEnd();
  else
    op->completed.Add([atEnd](hr::AsyncOperation&) { atEnd(); });
}

// False when there is no level controller, so a success or fail still goes through its events and
// saves then; only its timed screens are dropped.
bool LevelEnded() {
  const LevelLink* level = LevelLink::Current();
  return level && level->State() == LevelLink::LevelState::Ended;
}

hr::Routine PlaySuccess() {
  // Hidden before the wait, not after it: the end step leaves the level display up, and it should
  // not stand through the half second before the victory screens.
  HideAllMenusImmediately();
  co_await hr::WaitForSeconds{LevelSuccessCommand::kVictoryDelay};
  ShowMenu(&MenuList::currencyMenu, "CurrencyMenu");
  ShowMenu(&MenuList::victoryMenu, "VictoryMenu");
}

hr::Routine PlayFail() {
  // Only the level display is left to hide here, since the end step has already taken the score
  // and minigame shot menus away.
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
uint64_t reloadGeneration = 0;

// Held by a reload's work (the cover's end action, then the scene loads): when the last holder lets
// go, the reload is over, entered or not, and the next one may start. A newer reload's guard is not
// released by an older reload's late end.
struct ReloadRelease {
  explicit ReloadRelease(uint64_t generation) : generation(generation) {}
  ReloadRelease(const ReloadRelease&) = delete;
  ReloadRelease& operator=(const ReloadRelease&) = delete;
  uint64_t generation;
  ~ReloadRelease() {
    if (generation == reloadGeneration) reloadUnderWay = false;
  }
};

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
  // Saved before the game start, so the session counts even if the scenes never finish loading.
  save->Save();
  if (CorvaneTools::Menus::SplashScreen* splash = splashScreen.Get()) splash->EnableSplashScreen(false);
  GameStartCommand().Execute();
}

void GameStartCommand::Execute() {
  EventDispatcher::Dispatch(EGlobal::GameReady);
  auto loader = CorvaneTools::LevelManager::MultipleSceneLoader::Create(
      [held = heldWhileLoading] {
        (void)held;
        EnterLevelCommand().Execute();
      },
      {EScene::Menus, EScene::Level}, static_cast<int>(EScene::Level), static_cast<int>(EScene::Level), LoadingScreen(),
      hr::FindObjectOfType<MainContext>());
  loader->Load();
}

void EnterLevelCommand::Execute() {
  hr::Log::Info("ENTER LEVEL");
  // Cleared before the event and the level start, so a reload asked for by anything that follows
  // is accepted.
  ReloadGameCommand::ReloadArrived();
  EventDispatcher::Dispatch(EGlobal::EnterLevel);
  // The screen is destroyed on the first entry and may be gone on a later one, hence the check.
  if (SceneLoadingScreen* loading = LoadingScreen()) hr::Destroy(loading->GetGameObject());
  if (UnMaskTransition* unmask = UnMaskTransition::Instance()) unmask->Out({}, true);
  LevelStartCommand().Execute();
}

void LevelStartCommand::Execute() {
  EventDispatcher::Dispatch(EGlobal::StartLevel);
  Game::Sound::Raise(Game::Sound::PlayMusic);
  UserSave* save = GameSave::GetUserSave();
  save->LastLevel = save->LevelToLoad;
  save->Save();
  HideAllMenusImmediately();
  ShowMenu(&MenuList::levelDisplayMenu, "LevelDisplayMenu");
  ShowMenu(&MenuList::scoreMenu, "ScoreMenu");
  ReadyToPlayCommand().Execute();
}

void ReadyToPlayCommand::Execute() {
  // Undoes the end step of the level before, which leaves touch processing off.
  SetTouchProcessing(true);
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
  UserSave::Increment(save->Round);
  save->Save();
  hr::Log::Info("end");
  SetTouchProcessing(false);
}

void LevelSuccessCommand::Execute() {
  if (LevelEnded()) return;
  EventDispatcher::Dispatch(EGlobal::LevelSuccess);
  LevelEndCommand().Execute();
  UserSave* save = GameSave::GetUserSave();
  UserSave::Increment(save->LevelToLoad);
  save->Save();
  RunOnLevel(PlaySuccess(), "the victory screens");
  if (AnalyticsTracker* tracker = AnalyticsTracker::Instance())
    if (const LevelLink* level = LevelLink::Current()) tracker->SendGameScore(*level);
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
  auto release = std::make_shared<ReloadRelease>(++reloadGeneration);
  if (useInTransitionBefore && Cover([release] { GameStartCommand(release).Execute(); }, true)) return;
  GameStartCommand(std::move(release)).Execute();
}

void QuitLevelCommand::Execute() {
  // The end action is copied into the lambda because the wipe can finish after the command object
  // is gone; LevelRetryCommand runs this command as a temporary.
  auto unload = [atEnd = atQuitEnd] { UnloadScene("Level", atEnd); };
  // Without the wipe the level is unloaded at once, as a reload does.
  if (!useTransition || !Cover(unload, false)) unload();
}

void LevelRetryCommand::Execute() {
  QuitLevelCommand(true, [] { EnterLevelCommand().Execute(); }).Execute();
}

namespace {
[[maybe_unused]] const bool kProcessReset = hr::OnProcessReset("ReloadGameCommand", &ReloadGameCommand::ResetStatics);
}  // namespace
