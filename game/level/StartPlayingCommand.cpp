#include "game/level/StartPlayingCommand.h"

#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"

void StartPlayingCommand::Execute() { EventDispatcher::Dispatch(EGlobal::StartPlaying); }
