// The start of play, run by the first touch of a level that is not over UI.
#pragma once

#include "game/core/ICommand.h"

class StartPlayingCommand : public ICommand {
 public:
  // Dispatches StartPlaying: the character may move, the player is playing.
  void Execute() override;
};
