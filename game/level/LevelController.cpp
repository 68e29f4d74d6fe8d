/*
 * Drives a level from entry to success by reacting to events. EnterLevel picks and instantiates a
 * design, which must happen before StartLevel reads its platforms into a score, a path and a
 * corner map. Control then passes between objects: the traveler reports a corner, OnReachCorner
 * starts that corner's platform, and the platform's outro either sends the traveler on or, after
 * the last platform, begins the money-shot round. Without a design, platforms or a round, the
 * level logs the gap and still heads for its success command.
 */
#include "game/level/LevelController.h"

#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameAudio.h"
#include "game/core/GameSettings.h"
#include "game/level/Basket.h"
#include "game/level/CharacterController.h"
#include "game/level/MoneyShotRound.h"
#include "game/level/Path.h"
#include "game/level/Player.h"
#include "game/level/ShootingGame.h"
#include "game/screens/GameSave.h"
#include "game/screens/UserSave.h"
#include "toolkit/menus/UnMaskTransition.h"

namespace {
// The function-local static is built on first use, so installing a factory does not depend on
// static initialisation order. It belongs to no instance, so one installation serves each later
// controller.
LevelController::CommandFactory& SuccessFactory() {
  static LevelController::CommandFactory factory;
  return factory;
}
constexpr float kMinigameWipeDelay = 0.2f;
}  // namespace

void LevelController::SetSuccessCommandFactory(CommandFactory factory) { SuccessFactory() = std::move(factory); }

void LevelController::ResetStatics() {
  Singleton::ResetStatics();
  LevelLink::ResetStatics();
}

void LevelController::Awake() {
  Singleton::Awake();
  // Only the instance the singleton kept registers, so a duplicate does not take over the link
  // that the flow and screens read.
  if (Instance() == this) LevelLink::Register(*this);
}

std::vector<float> LevelController::BonusBallTresholds() const {
  // Inside this class LD and MoneyShotRound name member functions, so the types need the leading
  // ::.
  const ::LD* ld = ld_.Get();
  return ld ? ld->bonusBallTresholds : std::vector<float>{};
}

std::vector<int32_t> LevelController::ScoredMoneyShotSpots() const {
  const ::MoneyShotRound* m = minigame.Get();
  return m ? m->ScoredSpots() : std::vector<int32_t>{};
}

hr::Behaviour* LevelController::MoneyShotRound() { return minigame.Get(); }

int32_t LevelController::MoneyShotAttemptsCount() const {
  const ::MoneyShotRound* m = minigame.Get();
  return m ? m->AttemptsCount() : 0;
}

float LevelController::MoneyShotSpotDistance(const Shot& shot) const {
  const ::MoneyShotRound* m = minigame.Get();
  return m ? m->SpotDistance(shot) : 0.0f;
}

void LevelController::Start() {
  // The round stays hidden until the action in StartMinigame shows it.
  if (::MoneyShotRound* m = minigame.Get()) m->Show(false);
}

void LevelController::OnEnable() {
  EventDispatcher::Bind(EGlobal::EnterLevel, EventDispatcher::Action(this, &LevelController::LoadLevel));
  EventDispatcher::Bind(EGlobal::StartLevel, EventDispatcher::Action(this, &LevelController::StartLevel));
  EventDispatcher::Bind(EGlobal::EndLevel, EventDispatcher::Action(this, &LevelController::EndLevel));
}

void LevelController::OnDisable() {
  // Each Action is built anew, so unbinding relies on the same object and method as in OnEnable;
  // the two lists must stay in step.
  EventDispatcher::UnBind(EGlobal::EnterLevel, EventDispatcher::Action(this, &LevelController::LoadLevel));
  EventDispatcher::UnBind(EGlobal::StartLevel, EventDispatcher::Action(this, &LevelController::StartLevel));
  EventDispatcher::UnBind(EGlobal::EndLevel, EventDispatcher::Action(this, &LevelController::EndLevel));
}

std::vector<BasicShootingGame*> LevelController::ShootingPlatforms() const {
  std::vector<BasicShootingGame*> out;
  if (const ::LD* ld = ld_.Get())
    for (const auto& p : ld->shootingPlatforms)
      if (BasicShootingGame* g = p.Get()) out.push_back(g);
  return out;
}

Game::PathTraveler* LevelController::Traveler() const {
  Player* player = Player::Instance();
  PlayerAvatar* avatar = player ? player->Avatar() : nullptr;
  return avatar ? avatar->Traveler() : nullptr;
}

void LevelController::LoadLevel() {
  Game::Sound::PreloadEffects();
  const int count = static_cast<int>(lds.size());
  if (count == 0) {
    hr::Log::Errorf("LevelController.LoadLevel: no level designs on {}", DebugPath());
    return;
  }
  UserSave* save = GameSave::GetUserSave();
  int index = save ? save->LevelToLoad : 0;
  bool looped = false;
  if (index < 0) {
    // A corrupt record: start from the first design rather than index outside the list.
    hr::Log::Errorf("LevelController.LoadLevel: LevelToLoad {} is negative; loading design 0", index);
    index = 0;
    if (save) save->LevelToLoad = 0;
  } else if (index >= count) {
    const GameSettings* settings = GameSettings::Instance();
    index = settings ? settings->loopStartLevelIndex : 3;
    looped = true;
    if (index < 0 || index >= count) {
      hr::Log::Errorf("LevelController.LoadLevel: loopStartLevelIndex {} is outside the {} designs; looping from 0",
                      index, count);
      // Index 0 is valid here because an empty list has already returned.
      index = 0;
    }
  }

  if (::LD* current = ld_.Get()) hr::Destroy(current->GetGameObject());
  // Sweeps up designs other than the one this controller holds. It must run before the new design
  // is instantiated, or the search would find and destroy that one too.
  for (::LD* other : hr::FindObjectsOfType<::LD>(true)) hr::Destroy(other->GetGameObject());
  ld_ = nullptr;

  const hr::Prefab* design = lds[static_cast<size_t>(index)].Get();
  hr::GameObject* go = design ? hr::Instantiate(*design) : nullptr;
  if (!go) {
    hr::Log::Errorf("LevelController.LoadLevel: level design {} could not be instantiated", index);
  } else if (!(ld_ = go->GetComponent<::LD>())) {
    hr::Log::Errorf("LevelController.LoadLevel: level design {} ({}) has no LD on its root", index, go->Name());
  }

  // Stores the design index really chosen. With ten designs, LevelToLoad 10 and a loop start of 3,
  // the record becomes 3 and one loop is counted; left at 10, it would count another loop at each
  // entry.
  if (looped && save) {
    UserSave::Increment(save->LevelLoopCount);
    save->LevelToLoad = index;
  }
}

void LevelController::StartLevel() {
  state_ = LevelState::Started;
  ::LD* ld = ld_.Get();
  const std::vector<BasicShootingGame*> platforms = ShootingPlatforms();
  int max = 0;
  for (BasicShootingGame* p : platforms) max += p->MaxPoints();
  // Each start gets a fresh score. Three platforms worth 6 points each give a maximum of 18, so 9
  // points make a ratio of 0.5.
  score_ = std::make_shared<LevelScore>(max);

  if (!ld || platforms.empty()) {
    // Nothing to play: the level still reaches its money shot and its success.
    hr::Log::Errorf("LevelController.StartLevel: {} to play on {}", ld ? "no platforms" : "no level design",
                    DebugPath());
    StartMinigame();
    return;
  }
  if (platforms.size() < 2)
    hr::Log::Errorf("LevelController.StartLevel: design {} has {} platform(s), two or more are needed", ld->DebugPath(),
                    platforms.size());

  // Keys are positions in the list from ShootingPlatforms, which drops empty slots. The path's
  // corner indices are used as the same positions below, so nodes and platforms must keep one
  // order.
  shootingCorners_.clear();
  std::vector<Game::PathNode> nodes;
  for (size_t i = 0; i < platforms.size(); ++i) {
    hr::Transform* corner = platforms[i]->Corner();
    if (!corner)
      hr::Log::Errorf("LevelController.StartLevel: platform {} has no corner; the path uses its position",
                      platforms[i]->DebugPath());
    nodes.emplace_back(corner ? corner->Position() : platforms[i]->GetTransform().Position());
    shootingCorners_[static_cast<int>(i)] = platforms[i];
  }

  Game::LevelPath* levelPath = path.Get();
  if (!levelPath) {
    hr::Log::Errorf("LevelController.StartLevel: no path set on {}", DebugPath());
    return;
  }
  levelPath->CreatePath(nodes);
  for (Game::PathNode& corner : levelPath->path()->corners) {
    const ::Basket* basket = platforms[static_cast<size_t>(corner.index)]->Basket();
    if (!basket) continue;
    // Level with the corner: the character stays upright whatever the basket's height.
    hr::Vector3 toBasket = basket->GetTransform().Position() - corner.position;
    toBasket.y = 0;
    // A corner at the origin with its basket at (3, 3, 4) faces (3, 0, 4). A basket almost
    // straight above leaves no usable horizontal direction, so the corner keeps the one it had.
    if (hr::V3::Magnitude(toBasket) > 1e-4f) corner.direction = toBasket;
  }

  Game::PathTraveler* traveler = Traveler();
  // Unsubscribes first, since starting again with the same traveler could otherwise handle each
  // corner twice.
  if (Game::PathTraveler* old = subscribedTraveler_.Get())
    old->OnReachNewCorner.Remove(this, &LevelController::OnReachCorner);
  subscribedTraveler_ = traveler;
  if (traveler) traveler->OnReachNewCorner.Add(this, &LevelController::OnReachCorner);

  const size_t n = platforms.size();
  // Handlers hold the score weakly: once a later start replaces score_, those left from the
  // earlier start find it expired and add nothing.
  std::weak_ptr<LevelScore> score = score_;
  for (size_t i = 0; i < n; ++i) {
    // Each end prepares the two platforms ahead. With four platforms, the end of 0 acts on 1 and
    // 2, the end of 1 on 2 and 3, the end of 2 on 3 alone, and the end of 3 on none.
    if (i + 1 < n) platforms[i]->OnEnd.Add(platforms[i + 1], &BasicShootingGame::ShowTotally);
    if (i + 2 < n) platforms[i]->OnEnd.Add(platforms[i + 2], &BasicShootingGame::HidePartially);
    platforms[i]->Show(i == 0);
    platforms[i]->OnScore.Add([score](int points) {
      if (auto s = score.lock()) s->Increment(points);
    });
  }
  // The chain above first calls HidePartially on platform 2, so platform 1 gets its call here,
  // after the loop's Show(false) on it.
  if (n > 1) platforms[1]->HidePartially();

  Player* player = Player::Instance();
  if (PlayerCamera* cam = player ? player->Cam() : nullptr) cam->ChangeToDefautCamera();

  if (::MoneyShotRound* m = minigame.Get()) {
    if (const CommandFactory& factory = SuccessFactory()) {
      // The command is created now, at level start, and the handler shares its ownership so that
      // it still exists when the outro ends. A factory that returns null attaches nothing.
      if (std::shared_ptr<ICommand> command = factory()) m->OnOutroEnd.Add([command] { command->Execute(); });
    } else {
      hr::Log::Warning("LevelController.StartLevel: no level success command installed");
    }
  }

  if (startWithMinigame) {
    StartMinigame();
    return;
  }
  if (!traveler) {
    hr::Log::Errorf("LevelController.StartLevel: no player traveller to put on the path");
    return;
  }
  // Comes last because corners reached from here on arrive in OnReachCorner, which needs the
  // corner map and the subscription made above.
  traveler->SetOnPath(levelPath->path());
}

void LevelController::OnReachCorner(const Game::PathNode& node) {
  auto it = shootingCorners_.find(node.index);
  BasicShootingGame* platform = it != shootingCorners_.end() ? it->second.Get() : nullptr;
  Game::PathTraveler* traveler = subscribedTraveler_.Get();
  if (!platform || !traveler) {
    hr::Log::Errorf("LevelController: corner {} reached without its platform", node.index);
    return;
  }
  Player* player = Player::Instance();
  platform->StartGame(player && player->Avatar() ? player->Avatar()->Shooter() : nullptr);
  const std::vector<BasicShootingGame*> platforms = ShootingPlatforms();
  // Reaching a corner again must not chain its outro twice.
  platform->OnOutroEnd.Remove(traveler, &Game::PathTraveler::GoNextCorner);
  platform->OnOutroEnd.Remove(this, &LevelController::StartMinigame);
  // The last platform is recognised by pointer in the current list: of three platforms, the one at
  // position 2 leads to the money-shot round and the others to the next corner.
  if (platforms.empty() || platforms.back() != platform)
    platform->OnOutroEnd.Add(traveler, &Game::PathTraveler::GoNextCorner);
  else
    platform->OnOutroEnd.Add(this, &LevelController::StartMinigame);
  hr::Log::Info("Start shooting (" + std::to_string(traveler->CurrentCornerPathIndex()) + ")");
}

int LevelController::GetBonusBallsCount() const {
  const ::LD* ld = ld_.Get();
  if (!ld) return 0;
  const float ratio = score_ ? score_->Ratio() : 0.0f;
  int count = 0;
  // A threshold equal to the ratio counts, and list order does not matter: 0.25, 0.5 and 0.75 at a
  // ratio of 0.5 give 2. Before any score exists the ratio is 0.
  for (float t : ld->bonusBallTresholds) count += t <= ratio ? 1 : 0;
  return count;
}

void LevelController::StartMinigame() {
  ::LD* ld = ld_.Get();
  baseEndgameAttempt_ = ld ? ld->endgameShootAttempts : 0;
  // Fixes the bonus at this moment, so points added later do not change the stored count. With 2
  // base attempts and 2 bonus ones, four basket distances are requested below.
  bonusGameAttempt_ = GetBonusBallsCount();
  ::MoneyShotRound* round = minigame.Get();
  if (!round) {
    // The level cannot be lost: without its money shot it goes straight to success.
    hr::Log::Errorf("LevelController.StartMinigame: no minigame set on {}", DebugPath());
    if (const CommandFactory& factory = SuccessFactory())
      if (std::shared_ptr<ICommand> command = factory()) command->Execute();
    return;
  }
  round->GenerateMinigame(ld ? ld->GenerateDistanceForEndgameBasket(bonusGameAttempt_ + baseEndgameAttempt_)
                             : std::vector<int>{});
  // The wipe may run the action after this call has returned, so it captures a Ref and looks up
  // the round, traveler and player again when it runs.
  hr::Ref<LevelController> self(this);
  auto action = [self] {
    LevelController* c = self.Get();
    ::MoneyShotRound* m = c ? c->minigame.Get() : nullptr;
    if (!m) return;
    m->Show(true);
    // The character is placed before the round starts. A missing traveler, character controller or
    // corner skips only the warp; the round starts regardless.
    Game::PathTraveler* traveler = c->Traveler();
    if (traveler)
      if (auto* move = traveler->GetGameObject().GetComponent<Game::Movement::CharacterController>())
        if (hr::Transform* corner = m->Corner()) move->WarpTo(corner->Position(), corner->Rotation());
    Player* player = Player::Instance();
    m->StartGame(player && player->Avatar() ? player->Avatar()->Shooter() : nullptr);
    for (BasicShootingGame* p : c->ShootingPlatforms()) p->Show(false);
  };
  if (auto* wipe = CorvaneTools::Menus::UnMaskTransition::Instance())
    wipe->InThenOut(action, kMinigameWipeDelay, true);
  else
    action();  // no wipe in this scene set: nothing to hide the move behind
}

HR_REFLECT(LevelController) {
  HR_BASE(hr::Behaviour);
  HR_FIELD(lds);
  HR_FIELD(minigame);
  HR_FIELD(path);
  HR_FIELD(startWithMinigame);
  HR_METHOD(LoadLevel);
  HR_METHOD(StartLevel);
  HR_METHOD(EndLevel);
  HR_METHOD(StartMinigame);
}
