// The commands that take the game from its start to the first level.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "game/core/ICommand.h"
#include "toolkit/menus/SceneLoadingScreen.h"

// Counts the session and starts the game.
class AppStartCommand : public ICommand {
 public:
  static constexpr const char* firstAppLaunchKey = "firstAppLaunch";

  explicit AppStartCommand(CorvaneTools::Menus::SplashScreen* splash = nullptr) : splashScreen(splash) {}
  void Execute() override;
  // The preference "firstAppLaunch" is absent or holds 0.
  bool IsFirstLaunch() const;

  hr::Ref<CorvaneTools::Menus::SplashScreen> splashScreen;
};

// Announces the game is ready and loads the Menus and Level scenes behind the loading screen, on the
// main context (without one nothing loads, logged).
class GameStartCommand : public ICommand {
 public:
  GameStartCommand() = default;
  // `heldWhileLoading` is kept until the scene loads are over, whichever way they end.
  explicit GameStartCommand(std::shared_ptr<void> heldWhileLoading) : heldWhileLoading(std::move(heldWhileLoading)) {}
  void Execute() override;

  std::shared_ptr<void> heldWhileLoading;
};

// Enters the loaded level: EnterLevel, loading screen away, the wipe opens, then the level start.
class EnterLevelCommand : public ICommand {
 public:
  void Execute() override;
};

// The level flow: start, ready, end, success, fail, reload, quit and retry. The timed steps run on
// the level controller (LevelLink::Current()) and stop with its scene.

// StartLevel, the record's LastLevel, the level and score screens, then the ready step.
class LevelStartCommand : public ICommand {
 public:
  void Execute() override;
};

// Touch processing on, the tutorial, ReadyToPlay: the game waits for the first touch.
class ReadyToPlayCommand : public ICommand {
 public:
  void Execute() override;
};

// EndLevel, the score screens away, Round + 1 (saved), "end", touch processing off.
class LevelEndCommand : public ICommand {
 public:
  void Execute() override;
};

// Once per level: LevelSuccess, the end step, LevelToLoad + 1 (saved), the victory and currency
// screens 0.5 s later, the game score to analytics.
class LevelSuccessCommand : public ICommand {
 public:
  static constexpr float kVictoryDelay = 0.5f;
  void Execute() override;
};

// Once per level: "END", LevelFail, the end step, the fail screen 0.2 s later. LevelToLoad stays.
class LevelFailCommand : public ICommand {
 public:
  static constexpr float kFailDelay = 0.2f;
  void Execute() override;
};

// Covers the screen (when asked and the wipe exists), then starts the game again. A reload asked for
// while one is under way (until the next level is entered, or its scene loads end without it) is
// ignored with a warning.
class ReloadGameCommand : public ICommand {
 public:
  explicit ReloadGameCommand(bool useInTransitionBefore) : useInTransitionBefore(useInTransitionBefore) {}
  void Execute() override;
  static bool ReloadUnderWay();
  // The level was entered: the next reload may start (run by EnterLevelCommand).
  static void ReloadArrived();
  static void ResetStatics();

  bool useInTransitionBefore;
};

// Unloads the Level scene (behind the wipe when asked), then runs atQuitEnd.
class QuitLevelCommand : public ICommand {
 public:
  QuitLevelCommand(bool useTransition, std::function<void()> atQuitEnd)
      : useTransition(useTransition), atQuitEnd(std::move(atQuitEnd)) {}
  void Execute() override;

  bool useTransition;
  std::function<void()> atQuitEnd;
};

// Quits the level behind the wipe and enters it again.
class LevelRetryCommand : public ICommand {
 public:
  void Execute() override;
};
