// The level controller: which design is loaded (and the wrap past the last one), the score's maximum,
// bonus attempts, money-shot distances, the platform chain and the hand-over to the money-shot round.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/EGlobal.h"
#include "game/level/Basket.h"
#include "game/level/CharacterController.h"
#include "game/level/LevelController.h"
#include "game/level/LevelDesign.h"
#include "game/level/MoneyShotRound.h"
#include "game/level/Path.h"
#include "game/level/Player.h"
#include "game/level/ShootingGame.h"
#include "game/screens/GameSave.h"
#include "tests/game/level/LevelFixture.h"

namespace leveltest {
namespace {

// A round that keeps the distances it is given and ends as soon as it starts, so a level can be
// followed to its success without the round's rules.
class InstantMinigame : public MoneyShotRound {
 public:
  // Keeping the list makes AttemptsCount equal the number of distances the controller asked for,
  // so a test can check base and bonus attempts together.
  void GenerateMinigame(const std::vector<int32_t>& d) override { distances = d; }
  int AttemptsCount() const override { return static_cast<int>(distances.size()); }
  std::vector<int32_t> ScoredSpots() const override { return {}; }
  float SpotDistance(const Shot&) const override { return 0; }
  // The count and the shooter are stored before OnOutroEnd fires, because its listeners run inside
  // this call: by the time StartGame returns, the level has already run its success command.
  void StartGame(Shooter* s) override {
    ++starts;
    shooter = s;
    OnOutroEnd.Invoke();
  }
  std::vector<int32_t> distances;
  int starts = 0;
};

// Counts its runs in an int owned by the fixture, so the total survives the command object; that
// int must outlive the command.
class CountingCommand : public ICommand {
 public:
  explicit CountingCommand(int& count) : count_(count) {}
  void Execute() override { ++count_; }

 private:
  int& count_;
};

class LevelControllerTest : public LevelTest {
 protected:
  LevelControllerTest() {
    Player::ResetStatics();
    LevelController::ResetStatics();
    GameSave::ResetStatics();
    save = GameSave::GetUserSave();
    save->LevelToLoad = 0;
    save->LevelLoopCount = 0;
    logListener_ = hr::Log::AddListener(
        [this](const std::string& text, const std::string&, hr::LogType) { logs.push_back(text); });
  }
  // The log listener and the success factory both capture this fixture, so they go before the
  // engine is torn down. The statics are reset after it, which also clears whatever destroying the
  // scene left in them.
  ~LevelControllerTest() override {
    hr::Log::RemoveListener(logListener_);
    LevelController::SetSuccessCommandFactory(nullptr);
    engine.reset();
    Player::ResetStatics();
    LevelController::ResetStatics();
    GameSave::ResetStatics();
  }

  // A controller with its path and a money-shot round that ends at once.
  LevelController& MakeController() {
    hr::GameObject& go = hr::GameObject::Create("LevelController");
    auto& c = go.AddComponent<LevelController>();
    c.path = &hr::GameObject::Create("Path").AddComponent<Game::LevelPath>();
    hr::GameObject& round = hr::GameObject::Create("Minigame");
    c.minigame = round_ = &round.AddComponent<InstantMinigame>();
    hr::GameObject& corner = hr::GameObject::Create("MinigameCorner");
    // The tests place platform corners at z -1, 9, 19 and 29, so a character standing at 40 can
    // only have been moved to the round.
    corner.GetTransform().SetPosition({0, 0, 40});
    round_->corner = &corner.GetTransform();
    LevelController::SetSuccessCommandFactory([this] { return std::make_shared<CountingCommand>(successes); });
    return c;
  }

  // The player's character: mover, traveller and shooter.
  void MakePlayer() {
    Shooter& shooter = MakeShooter();
    hr::GameObject& character = shooter.GetGameObject();
    auto& move = character.AddComponent<Game::Movement::CharacterController>();
    traveler = &character.AddComponent<Game::PathTraveler>();
    traveler->characterController = &move;
    auto& avatar = character.AddComponent<PlayerAvatar>();
    avatar.shooter = &shooter;
    avatar.traveler = traveler;
    hr::GameObject& playerGo = hr::GameObject::Create("Player");
    // The object stays inactive while its references are filled in, so Player does not wake with
    // avatar or firstInput still null.
    playerGo.SetActive(false);
    auto& player = playerGo.AddComponent<Player>();
    player.avatar = &avatar;
    player.firstInput = &playerGo.AddComponent<FirstInput>();
    playerGo.SetActive(true);
  }

  // A design template: platforms 10 units apart along z, each with its corner, a basket off to the
  // side (the corner must turn to it) and one decor part shown only when the platform is fully shown.
  static std::string DesignJson(const std::string& name, const std::vector<int>& attempts) {
    // Platform i gets the id p{i}, and its corner, basket and decor get p{i}c, p{i}b and p{i}d.
    // For attempts {3, 4} the design has p0 at z 0 with three shots and p1 at z 10 with four; the
    // corners then lie at z -1 and 9.
    std::string platformRefs, children;
    for (size_t i = 0; i < attempts.size(); ++i) {
      const std::string id = "p" + std::to_string(i);
      platformRefs += (i ? ", " : "") + std::string(R"({"ref": ")") + id + "\"}";
      children += (i ? ", " : "") + std::string(R"({"id": ")") + id + R"(", "name": "Platform )" + std::to_string(i) +
                  R"(", "transform": {"localPosition": [0, 0, )" + std::to_string(10 * i) + R"(]},
        "components": [{"type": "BasicShootingGame", "fields": {"shootAttempt": )" +
                  std::to_string(attempts[i]) + R"(, "corner": {"ref": ")" + id + R"(c"}, "basket": {"ref": ")" + id +
                  R"(b"}, "hideWhenNotActive": [{"ref": ")" + id + R"(d"}]}}],
        "children": [{"id": ")" +
                  id + R"(c", "name": "Corner", "transform": {"localPosition": [0, 0.5, -1]}},
                     {"id": ")" +
                  id + R"(b", "name": "Basket", "transform": {"localPosition": [3, 0, 6]},
                      "components": [{"type": "Basket"}]},
                     {"id": ")" +
                  id + R"(d", "name": "Decor"}]})";
    }
    return R"({"root": {"name": ")" + name + R"(", "components": [{"type": "LD", "fields": {
      "bonusBallTresholds": [0.3, 0.6, 0.9], "shootingPlatforms": [)" +
           platformRefs + R"(]}}], "children": [)" + children + "]}}";
  }

  // A controller whose designs are templates of these shot attempts, loaded as EnterLevel does.
  LevelController& LoadDesigns(const std::vector<std::vector<int>>& designs) {
    LevelController& c = MakeController();
    // The entries of lds are built from raw pointers to prefabs owned by templates. Growing that
    // vector moves the unique_ptrs but not the prefabs, so earlier pointers stay valid.
    for (size_t i = 0; i < designs.size(); ++i) {
      templates.push_back(Template(DesignJson("Design " + std::to_string(i), designs[i])));
      c.lds.emplace_back(templates.back().get());
    }
    EventDispatcher::Dispatch(EGlobal::EnterLevel);
    Step(1);
    // These point into the instance loaded just now, which another EnterLevel replaces. platforms
    // is overwritten here while decors is appended to, so a test that loads twice must clear
    // decors itself.
    platforms = c.ShootingPlatforms();
    for (BasicShootingGame* p : platforms) decors.push_back(p->hideWhenNotActive.at(0).Get());
    return c;
  }

  enum class Seen { Hidden, Partial, Total };
  // The platform's own flag decides first. For an active platform the decor tells the two
  // remaining states apart: decor on is Total, decor off is Partial.
  Seen Visibility(size_t i) const {
    const BasicShootingGame* p = platforms[i];
    if (!p->GetGameObject().ActiveSelf()) return Seen::Hidden;
    return decors[i]->ActiveSelf() ? Seen::Total : Seen::Partial;
  }

  bool Logged(const std::string& line) const {
    for (const auto& l : logs)
      if (l == line) return true;
    return false;
  }

  UserSave* save = nullptr;
  InstantMinigame* round_ = nullptr;
  Game::PathTraveler* traveler = nullptr;
  std::vector<hr::GameObject*> decors;
  std::vector<BasicShootingGame*> platforms;
  std::vector<std::string> logs;
  // Owns the prefabs that lds refers to, so it is cleared only once the controller using them is
  // gone.
  std::vector<std::unique_ptr<hr::Prefab>> templates;
  int successes = 0;

 private:
  int logListener_ = 0;
};

TEST_F(LevelControllerTest, LoadsTheDesignOfTheRecordAndWrapsPastTheLastToTheLoopStart) {
  struct Case {
    int levelToLoad, loopStart;
    int design, loops, levelToLoadAfter;
  };
  // Five designs; a LevelToLoad at the end wraps to the loop start and counts one loop.
  const std::vector<Case> cases = {{0, 3, 0, 0, 0}, {4, 3, 4, 0, 4}, {5, 3, 3, 1, 3},
                                   {9, 3, 3, 1, 3}, {5, 7, 0, 1, 0}, {-2, 3, 0, 0, 0}};
  // Index 4 loads as it is, while 5 and 9 both go to loop start 3 and count one loop: 9 is neither
  // taken modulo 5 nor counted as two loops. A loop start of 7 lies outside the five designs, so
  // the wrap falls back to 0. The negative index loads design 0 without counting a loop. Wherever
  // the index was out of range, the corrected one is written back to the save.
  for (const Case& k : cases) {
    SCOPED_TRACE("LevelToLoad " + std::to_string(k.levelToLoad) + ", loop start " + std::to_string(k.loopStart));
    save->LevelToLoad = k.levelToLoad;
    // Starting from 2 rather than 0 shows that the count is raised, not set.
    save->LevelLoopCount = 2;
    settings->loopStartLevelIndex = k.loopStart;
    LevelController& c = LoadDesigns({{3, 3}, {3, 3}, {3, 3}, {3, 3}, {3, 3}});
    ASSERT_NE(c.LD(), nullptr);
    EXPECT_EQ(c.LD()->GetGameObject().Name(), "Design " + std::to_string(k.design) + "(Clone)");
    EXPECT_EQ(save->LevelLoopCount, 2 + k.loops);
    EXPECT_EQ(save->LevelToLoad, k.levelToLoadAfter);
    // Entering again replaces the instance: one design in the scene at a time.
    EventDispatcher::Dispatch(EGlobal::EnterLevel);
    Step(1);
    EXPECT_EQ(hr::FindObjectsOfType<LD>(true).size(), 1u);
    // Each case builds its own controller, and one left alive would also answer the next case's
    // EnterLevel. The step lets the destruction take place before templates is cleared, because
    // lds still refers to those prefabs.
    hr::Destroy(c.LD()->GetGameObject());
    hr::Destroy(c.GetGameObject());
    Step(1);
    templates.clear();
    platforms.clear();
    decors.clear();
  }
}

TEST_F(LevelControllerTest, ScoreMaximumCountsEveryShotAndTheBonusBallOfEachPlatform) {
  MakePlayer();
  LevelController& c = LoadDesigns({{3, 4, 5}});
  EventDispatcher::Dispatch(EGlobal::StartLevel);
  ASSERT_NE(c.Score(), nullptr);
  // Each platform is worth its shots plus one more point for the bonus ball: (3 + 1) + (4 + 1) +
  // (5 + 1) = 15.
  EXPECT_EQ(c.Score()->maxTheoreticalPoints, 15);
  EXPECT_EQ(c.State(), LevelController::LevelState::Started);
  // Points scored on a platform reach the level score.
  platforms[0]->OnScore.Invoke(2);
  platforms[2]->OnScore.Invoke(3);
  EXPECT_EQ(c.Score()->scorePoints, 5);
  EventDispatcher::Dispatch(EGlobal::EndLevel);
  EXPECT_EQ(c.State(), LevelController::LevelState::Ended);
}

TEST_F(LevelControllerTest, APerfectRunOverASingleShotPlatformReachesARatioOfExactlyOne) {
  MakePlayer();
  // The single shot is a default ball (1 point); the three-shot platform ends on the bonus ball.
  LevelController& c = LoadDesigns({{1, 3}});
  EventDispatcher::Dispatch(EGlobal::StartLevel);
  ASSERT_NE(c.Score(), nullptr);
  // The single shot adds 1 and no bonus, the other platform 3 + 1, which makes 5. Counting a bonus
  // for the single shot would give 6, and a perfect run would then stop at 5/6.
  EXPECT_EQ(c.Score()->maxTheoreticalPoints, 5);
  platforms[0]->OnScore.Invoke(1);
  for (int points : {1, 1, 2}) platforms[1]->OnScore.Invoke(points);
  EXPECT_EQ(c.Score()->Ratio(), 1.0f);
}

TEST(LevelScoreTest, RatioIsClampedAndZeroWithoutAMaximum) {
  struct Case {
    int max, points;
    float ratio;
  };
  // 12 of 10 is capped at 1 and -3 is raised to 0. A maximum of 0 has to give 0 as well, whatever
  // the points.
  for (const Case& k : std::vector<Case>{{10, 5, 0.5f}, {10, 12, 1.0f}, {10, -3, 0.0f}, {0, 4, 0.0f}}) {
    LevelScore score(k.max);
    score.scorePoints = k.points;
    EXPECT_FLOAT_EQ(score.Ratio(), k.ratio) << k.points << " of " << k.max;
  }
}

TEST_F(LevelControllerTest, BonusAttemptsCountTheThresholdsTheRatioReached) {
  MakePlayer();
  LevelController& c = LoadDesigns({{4, 4}});  // a maximum of 10 points; thresholds 0.3, 0.6, 0.9
  EventDispatcher::Dispatch(EGlobal::StartLevel);
  struct Case {
    int points, bonus;
  };
  // A threshold counts as soon as it is met: 3 of 10 is 0.3 and earns the first, while 2 of 10
  // earns none. 8 of 10 passes 0.6 but not 0.9, so it still gives two.
  for (const Case& k : std::vector<Case>{{0, 0}, {2, 0}, {3, 1}, {6, 2}, {8, 2}, {10, 3}}) {
    c.Score()->scorePoints = k.points;
    EXPECT_EQ(c.GetBonusBallsCount(), k.bonus) << k.points << " points";
  }
  // Thresholds in any order are all counted.
  c.LD()->bonusBallTresholds = {0.9f, 0.3f, 0.6f, 0.6f};
  c.Score()->scorePoints = 6;
  // At 0.6 the list holds three reached values, 0.3 and twice 0.6. Duplicates each count, and the
  // unreached 0.9 in front does not end the counting.
  EXPECT_EQ(c.GetBonusBallsCount(), 3);
}

TEST_F(LevelControllerTest, MoneyShotDistancesAreSortedWithinTheirRange) {
  hr::GameObject& go = hr::GameObject::Create("Design");
  LD& ld = go.AddComponent<LD>();
  EXPECT_TRUE(ld.GenerateDistanceForEndgameBasket(0).empty());
  EXPECT_TRUE(ld.GenerateDistanceForEndgameBasket(-1).empty());
  struct Case {
    float min, max;
    hr::AnimationCurve curve;
  };
  // Taken as a blend between the bounds without a limit, the third curve would run from 15 - 35 =
  // -20 to 15 + 70 = 85.
  const std::vector<Case> cases = {
      {15, 50, hr::AnimationCurve::Linear(0, 0, 1, 1)},
      {12.5f, 30.5f, hr::AnimationCurve::EaseInOut(0, 0, 1, 1)},
      // A curve leaving [0, 1] still gives distances within the bounds.
      {15, 50, hr::AnimationCurve::Linear(0, -1, 1, 2)},
      // Bounds the wrong way round are used as a range rather than read past.
      {40, 20, hr::AnimationCurve::Linear(0, 0, 1, 1)},
  };
  for (const Case& k : cases) {
    ld.minEndGameBasketDistance = k.min;
    ld.maxEndGameBasketDistance = k.max;
    ld.endGameBasketDistanceCurve = k.curve;
    const std::vector<int> d = ld.GenerateDistanceForEndgameBasket(64);
    ASSERT_EQ(d.size(), 64u);
    EXPECT_TRUE(std::is_sorted(d.begin(), d.end()));
    // The bounds are ordered here because the last case gives 40 as its minimum. Distances are
    // whole numbers, so the lower bound is rounded down: with 12.5, a distance of 12 is accepted.
    // The upper one stays as it is, since 31 must fail against 30.5.
    const float lo = std::min(k.min, k.max), hi = std::max(k.min, k.max);
    for (int v : d) {
      EXPECT_GE(static_cast<float>(v), std::floor(lo)) << k.min << ".." << k.max;
      EXPECT_LE(static_cast<float>(v), hi) << k.min << ".." << k.max;
    }
    EXPECT_LT(d.front(), d.back()) << "every draw gave the same distance";
  }
  // A curve at 1 everywhere puts every basket at the farthest distance.
  ld.minEndGameBasketDistance = 15;
  ld.maxEndGameBasketDistance = 50;
  ld.endGameBasketDistanceCurve = hr::AnimationCurve::Constant(0, 1, 1);
  // The maximum itself can be drawn, and equal draws stay in the list instead of being merged.
  EXPECT_THAT(ld.GenerateDistanceForEndgameBasket(3), testing::ElementsAre(50, 50, 50));
}

TEST_F(LevelControllerTest, OnlyTheFirstPlatformIsShownAndEachEndRevealsTheNextTwo) {
  MakePlayer();
  LoadDesigns({{3, 3, 3, 3}});
  EventDispatcher::Dispatch(EGlobal::StartLevel);
  using S = Seen;
  // The flags are read afresh on each call. No step runs between an OnEnd and the check after it,
  // so the reveal has to happen inside the event.
  auto seen = [this] { return std::vector<S>{Visibility(0), Visibility(1), Visibility(2), Visibility(3)}; };
  EXPECT_THAT(seen(), testing::ElementsAre(S::Total, S::Partial, S::Hidden, S::Hidden));
  platforms[0]->OnEnd.Invoke();
  EXPECT_THAT(seen(), testing::ElementsAre(S::Total, S::Total, S::Partial, S::Hidden));
  platforms[1]->OnEnd.Invoke();
  EXPECT_THAT(seen(), testing::ElementsAre(S::Total, S::Total, S::Total, S::Partial));
  // Platform 3 is the last, so it only goes from partial to total; there is no index 4 to reveal.
  platforms[2]->OnEnd.Invoke();
  EXPECT_THAT(seen(), testing::ElementsAre(S::Total, S::Total, S::Total, S::Total));
}

TEST_F(LevelControllerTest, CharacterStartsOnCornerZeroFacingItsBasketWithThePlatformStarted) {
  MakePlayer();
  LoadDesigns({{3, 3}});
  EventDispatcher::Dispatch(EGlobal::StartLevel);
  const hr::Transform& character = traveler->GetTransform();
  EXPECT_NEAR(glm::distance(character.Position(), platforms[0]->Corner()->Position()), 0.0f, 1e-4f);
  // From the corner to the basket the offset is (3, -0.5, 7). Its height is dropped because the
  // character has to stay upright while it turns.
  hr::Vector3 toBasket = platforms[0]->Basket()->GetTransform().Position() - character.Position();
  toBasket.y = 0;
  // A character left looking along z would score 7 / sqrt(58), about 0.92, so this limit fails
  // unless it really turned.
  EXPECT_GT(glm::dot(glm::normalize(toBasket), character.Forward()), 0.999f);
  EXPECT_NEAR(character.Forward().y, 0.0f, 1e-4f);  // upright
  EXPECT_EQ(platforms[0]->shootSession.shotAttemptCount, 3);
  EXPECT_TRUE(Logged("Start shooting (0)"));
  EXPECT_FALSE(Logged("Start shooting (1)"));
}

TEST_F(LevelControllerTest, AfterTheLastOutroTheMoneyShotStartsInsteadOfAWalk) {
  MakePlayer();
  LevelController& c = LoadDesigns({{3, 3}});
  EventDispatcher::Dispatch(EGlobal::StartLevel);
  // The first platform's outro sends the character on to corner 1; its arrival (warped here rather
  // than walked) starts the last platform.
  platforms[0]->OnOutroEnd.Invoke();
  ASSERT_EQ(traveler->CurrentCornerPathIndex(), 1);
  traveler->WarpTo(traveler->path()->corners.at(1));
  // An assertion, since the checks below mean nothing if platform 1 never started; the collected
  // log shows how far the level got.
  ASSERT_TRUE(Logged("Start shooting (1)")) << testing::PrintToString(logs);
  EXPECT_EQ(platforms[1]->shootSession.shotAttemptCount, 3);
  c.Score()->scorePoints = 6;  // 0.75 of 8: thresholds 0.3 and 0.6 reached
  EXPECT_EQ(round_->starts, 0);
  platforms[1]->OnOutroEnd.Invoke();
  EXPECT_EQ(round_->starts, 1);
  EXPECT_EQ(traveler->CurrentCornerPathIndex(), 1);  // no walk to a further corner
  // Two base attempts plus two bonus attempts make the four distances handed to the round.
  EXPECT_EQ(c.baseEndgameAttempt(), 2);
  EXPECT_EQ(c.bonusGameAttempt(), 2);
  EXPECT_EQ(round_->AttemptsCount(), 4);
  EXPECT_NEAR(glm::distance(traveler->GetTransform().Position(), round_->Corner()->Position()), 0.0f, 1e-4f);
  EXPECT_EQ(round_->shooter.Get(), traveler->GetGameObject().GetComponent<Shooter>());
  EXPECT_FALSE(platforms[0]->GetGameObject().ActiveSelf());
  EXPECT_FALSE(platforms[1]->GetGameObject().ActiveSelf());
  // The round ended at once: the level succeeded, once.
  EXPECT_EQ(successes, 1);
}

TEST_F(LevelControllerTest, StartWithMinigameSkipsThePlatforms) {
  MakePlayer();
  LevelController& c = LoadDesigns({{3, 3}});
  // The flag is set after EnterLevel and still takes effect, so it is read no earlier than
  // StartLevel.
  c.startWithMinigame = true;
  EventDispatcher::Dispatch(EGlobal::StartLevel);
  EXPECT_EQ(round_->starts, 1);
  EXPECT_FALSE(Logged("Start shooting (0)"));
  EXPECT_EQ(successes, 1);
}

TEST_F(LevelControllerTest, PositionHelperPutsItemsOnItsCircleLookingOutwards) {
  // The parent sits away from the origin to tell local from world placement: a tree put at world
  // (0, 0, 2) would have the local position (-5, 0, -3).
  hr::GameObject& go = hr::GameObject::Create("Design");
  go.GetTransform().SetPosition({5, 0, 5});
  auto& helper = go.AddComponent<LDPositionHelper>();
  hr::GameObject& tree = hr::GameObject::Create("Tree");
  tree.GetTransform().SetParent(&go.GetTransform(), false);
  helper.items = {{&tree.GetTransform(), 2.0f, 90.0f}, {nullptr, 3.0f, 0.0f}};
  Step(1);  // applied when the helper starts
  // The angle runs from the x axis towards z: 90 degrees at distance 2 gives (2 cos 90, 0, 2 sin
  // 90) = (0, 0, 2). Forward is the same direction, away from the centre.
  EXPECT_NEAR(glm::distance(tree.GetTransform().LocalPosition(), hr::Vector3(0, 0, 2)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(tree.GetTransform().Forward(), hr::Vector3(0, 0, 1)), 1.0f, 1e-4f);
  helper.items[0].angle = 180;
  // The helper has already started, so the new angle is applied by hand; 180 degrees gives (-2, 0,
  // 0).
  helper.Apply();
  EXPECT_NEAR(glm::distance(tree.GetTransform().LocalPosition(), hr::Vector3(-2, 0, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(tree.GetTransform().Forward(), hr::Vector3(-1, 0, 0)), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace leveltest
