// Clears the game's process-wide state (events, save, settings, user record, clock, singletons,
// flow services) so each start-flow test begins as a fresh launch.
#pragma once

#include "game/core/EventDispatcher.h"
#include "game/core/GameSettings.h"
#include "game/flow/FlowServices.h"
#include "game/screens/GameSave.h"
#include "game/screens/UserTracker.h"
#include "toolkit/core/BuildHelpers.h"
#include "toolkit/core/SingletonRegistry.h"
#include "toolkit/core/StateMachineUpdater.h"
#include "toolkit/timing/TimeMachine.h"

inline void ResetGame() {
  EventDispatcher::ResetStatics();
  GameSave::ResetStatics();
  GameSettings::ResetStatics();
  CorvaneTools::Core::BuildHelpers::BuildSetting::ResetStatics();
  CorvaneTools::Core::BuildHelpers::ScriptingSymbolManaged::ResetStatics();
  CorvaneTools::Core::DesignPatterns::Helpers::StateMachineUpdater::ResetStatics();
  UserTracker::ResetStatics();
  TimeMachine::TimeMachine::ResetStatics();
  CorvaneTools::Core::SingletonRegistry::Clear();
  FlowServices::Reset();
}
