#include "game/level/StartPlayingCommand.h"

#include "engine/core/Log.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/core/LevelLink.h"
#include "toolkit/menus/MenuManager.h"

namespace {
// The tutorial goes as play starts; the short wait keeps the routine's place in the level's flow.
hr::Routine PlayStart() {
  if (auto* manager = CorvaneTools::Menus::MenuManager::Instance())
    if (CorvaneTools::Menus::Menu* tuto = manager->MenuList().TutoMenu()) tuto->Hide({}, {}, true);
  co_await hr::WaitForSeconds{0.5f};
}
}  // namespace

void StartPlayingCommand::Execute() {
  EventDispatcher::Dispatch(EGlobal::StartPlaying);
  if (LevelLink* level = LevelLink::Current())
    level->RoutineHost().StartCoroutine(PlayStart());
  else
    hr::Log::Error("Level flow: no level controller to run the start of play on");
}
