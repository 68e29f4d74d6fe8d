// The commands that take the game from its start to the first level.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "game/core/ICommand.h"

// Counts the session and starts the game.
class AppStartCommand : public ICommand {
 public:
  static constexpr const char* firstAppLaunchKey = "firstAppLaunch";

  explicit AppStartCommand(hr::Behaviour* splashScreen = nullptr) : splashScreen(splashScreen) {}
  void Execute() override;
  // The preference "firstAppLaunch" is absent or holds 0.
  bool IsFirstLaunch() const;

  hr::Ref<hr::Behaviour> splashScreen;
};

// Announces the game is ready and loads the Menus and Level scenes behind the loading screen.
class GameStartCommand : public ICommand {
 public:
  void Execute() override;
};

// Enters the loaded level: EnterLevel, loading screen away, reveal, then the level start.
class EnterLevelCommand : public ICommand {
 public:
  void Execute() override;
};

// The level-start step (built with the level flow commands).
class LevelStartCommand : public ICommand {
 public:
  void Execute() override;
};
