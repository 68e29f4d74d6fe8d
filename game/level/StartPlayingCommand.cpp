#include "game/level/StartPlayingCommand.h"

#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/core/LevelLink.h"
#include "toolkit/menus/MenuManager.h"

namespace {
void HideTutorial() {
  if (auto* manager = CorvaneTools::Menus::MenuManager::Instance())
    if (CorvaneTools::Menus::Menu* tuto = manager->MenuList().TutoMenu()) tuto->Hide({}, {}, true);
}
// The tutorial goes as play starts; the short wait keeps the routine's place in the level's flow.
hr::Routine PlayStart() {
  HideTutorial();
  co_await hr::WaitForSeconds{0.5f};
}
}  // namespace

void StartPlayingCommand::Execute() {
  EventDispatcher::Dispatch(EGlobal::StartPlaying);
  // Without a level controller (a test bench) there is nothing to time; the tutorial still goes.
  if (LevelLink* level = LevelLink::Current())
    level->RoutineHost().StartCoroutine(PlayStart());
  else
    HideTutorial();
}
