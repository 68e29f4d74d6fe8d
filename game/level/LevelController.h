// Runs one level of the Level scene: instantiates the level design to play when the level is entered,
// and when it starts creates the score, builds the path through the platforms' corners, chains the
// platforms so each reveals the next, starts each platform as the character reaches it and, after the
// last one, the money-shot round, whose end is the level's success.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/assets/Asset.h"
#include "game/core/ICommand.h"
#include "game/core/LevelLink.h"
#include "game/level/LevelDesign.h"
#include "toolkit/core/Singleton.h"

class BasicShootingGame;
class MoneyShotRound;
namespace Game {
class LevelPath;
class PathTraveler;
struct PathNode;
}  // namespace Game

class LevelController : public CorvaneTools::Core::Singleton<LevelController>, public LevelLink {
 public:
  using Attr = CorvaneTools::Core::SingletonAttribute;
  static constexpr Attr singletonAttribute{Attr::DontDestroyOnLoadMode::Disable, Attr::MultipleInstanceMode::Ignore,
                                           Attr::AutoCreateMode::Disable, Attr::DestroyMode::GameObject};

  using LevelState = LevelLink::LevelState;

  // Makes the command run when the money-shot round's outro ends (the level's success). The flow
  // installs it; without one the level logs that nothing follows the round.
  using CommandFactory = std::function<std::shared_ptr<ICommand>()>;
  static void SetSuccessCommandFactory(CommandFactory factory);

  // Bound to EnterLevel: instantiates the design chosen by the user record, wrapping past the last one.
  void LoadLevel();
  // Bound to StartLevel.
  void StartLevel();
  // Bound to EndLevel.
  void EndLevel() { state_ = LevelState::Ended; }
  // Behind the screen wipe: hides the platforms, moves the character to the round's corner, starts it.
  void StartMinigame();
  // How many bonus thresholds the score's ratio has reached.
  int GetBonusBallsCount() const;

  LevelState State() const override { return state_; }
  // What the level flow and its screens read of the running level.
  int32_t ScorePoints() const override { return score_ ? score_->scorePoints : 0; }
  float ScoreRatio() const override { return score_ ? score_->Ratio() : 0.0f; }
  std::vector<float> BonusBallTresholds() const override;
  std::vector<int32_t> ScoredMoneyShotSpots() const override;
  int32_t MoneyShotAttemptsCount() const override;
  float MoneyShotSpotDistance(const Shot& shot) const override;
  hr::Behaviour& RoutineHost() override { return *this; }
  ::LD* LD() const { return ld_.Get(); }
  // The running design's platforms (none before a design is loaded).
  std::vector<BasicShootingGame*> ShootingPlatforms() const;
  // The money-shot round, as the level drives it (none when the scene has none).
  ::MoneyShotRound* Minigame() const { return minigame.Get(); }
  LevelScore* Score() const { return score_.get(); }
  int baseEndgameAttempt() const { return baseEndgameAttempt_; }
  int bonusGameAttempt() const { return bonusGameAttempt_; }
  int BaseEndgameAttempt() const override { return baseEndgameAttempt_; }
  int BonusGameAttempt() const override { return bonusGameAttempt_; }
  hr::Behaviour* MoneyShotRound() override;

  std::vector<hr::Ref<hr::Prefab>> lds;  // the level designs in order of play
  hr::Ref<::MoneyShotRound> minigame;
  hr::Ref<Game::LevelPath> path;
  bool startWithMinigame = false;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // Forgets the instance (the success command factory belongs to the flow and stays).
  static void ResetStatics();

 private:
  void OnReachCorner(const Game::PathNode& node);
  Game::PathTraveler* Traveler() const;

  LevelState state_ = LevelState::Ended;
  hr::Ref<::LD> ld_;
  std::shared_ptr<LevelScore> score_;
  std::map<int, hr::Ref<BasicShootingGame>> shootingCorners_;  // path corner index -> its platform
  hr::Ref<Game::PathTraveler> subscribedTraveler_;
  int baseEndgameAttempt_ = 0;
  int bonusGameAttempt_ = 0;
};
