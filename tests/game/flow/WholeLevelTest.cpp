// The shipped game played headless by touches through the input source, from the start to the next
// level: every platform shot out, the money-shot round (one attempt aimed until the arc shows a
// score, one missed on purpose), the victory screen, the claim, the reload.
#include <gtest/gtest.h>

#include <iostream>

#include "engine/assets/ContentLoader.h"
#include "engine/platform/Application.h"
#include "game/flow/Commands.h"
#include "game/flow/GameStartup.h"
#include "game/flow/SceneContent.h"
#include "game/level/LevelController.h"
#include "game/level/ShootingGame.h"
#include "game/minigame/Minigame.h"
#include "game/screens/GameSave.h"
#include "game/screens/UserSave.h"
#include "tests/common/TestEngine.h"
#include "tests/game/flow/LevelRobot.h"

namespace whole_level_test {

using level_robot::LevelRobot;

class WholeLevelTest : public hr::test::EngineTest {
 protected:
  WholeLevelTest() {
    hr::Application::SetPersistentDataPath(dataDir.Path());
    hr::InstallContentLoader(*engine);
    GameStartup::Boot(*engine);
    SceneContent::Register(*engine);
    // As the program does: the level succeeds when its money-shot round's outro ends.
    LevelController::SetSuccessCommandFactory([] { return std::make_shared<LevelSuccessCommand>(); });
    engine->Scenes().LoadSceneAsync(0, hr::LoadSceneMode::Single);
  }
  ~WholeLevelTest() override { LevelController::SetSuccessCommandFactory(nullptr); }
  int Logged(std::string_view line) const {
    int n = 0;
    for (const auto& l : log.Lines()) n += l.text == line ? 1 : 0;
    return n;
  }
  // Steps with the robot until `done` holds; false when `frames` ran out first.
  template <class Done>
  bool PlayUntil(LevelRobot& robot, int frames, Done done) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step();
      robot.Tick();
    }
    return done();
  }
  static std::unique_ptr<UserSave> Reread() {
    auto reread = std::make_unique<UserSave>();
    reread->saveConfig = GameSave::GetUserSave()->saveConfig;
    reread->Load();
    return reread;
  }
};

TEST_F(WholeLevelTest, ALevelPlayedByTouchEndsInVictoryCreditsTheClaimAndStartsTheNextLevel) {
  LevelRobot robot({true, false});
  ASSERT_TRUE(PlayUntil(robot, 60 * 10, [&] { return Logged("ENTER LEVEL") == 1; })) << "the level opens";

  // What the round did, read before the reload takes the level away.
  std::vector<ShootResult::Result> results;
  std::vector<int32_t> spotMoney;
  int32_t scorePoints = -1;
  const bool claimed = PlayUntil(robot, 60 * 240, [&] {
    if (robot.phase != LevelRobot::Phase::Claimed || scorePoints >= 0) return robot.phase == LevelRobot::Phase::Claimed;
    LevelController* level = LevelController::Instance();
    Minigame* round = level ? level->Minigame() : nullptr;
    if (!round) return true;
    scorePoints = level->ScorePoints();
    for (const ShotPtr& shot : round->shootSession.shotsTaken) {
      results.push_back(shot->result.result);
      spotMoney.push_back(round->spotToShot.at(shot)->spot.moneyAmount);
    }
    return true;
  });
  if (!claimed)
    for (const auto& l : log.Lines()) std::cerr << l.text << "\n";
  ASSERT_TRUE(claimed) << "the victory screen's claim was reached; taps: " << robot.taps;
  EXPECT_GT(robot.taps, 4) << "the platforms were shot out by taps";
  EXPECT_GT(scorePoints, 0);
  ASSERT_GE(results.size(), 2u) << "the design's two attempts at least";
  EXPECT_EQ(results[0], ShootResult::Result::Score) << "released when the arc showed a score";
  EXPECT_EQ(results[1], ShootResult::Result::Miss) << "released at the lowest speed";
  int32_t bonus = 0;
  for (size_t i = 0; i < results.size(); ++i)
    if (results[i] == ShootResult::Result::Score) bonus += spotMoney[i];
  EXPECT_EQ(robot.claimedAmount, scorePoints * 10 + bonus) << "the missed attempt adds nothing";
  EXPECT_EQ(robot.claimedText, "+" + std::to_string(robot.claimedAmount));

  // The claim's reload: the wipe covers, both scenes come again and the next design starts.
  ASSERT_TRUE(PlayUntil(robot, 60 * 20, [&] { return Logged("ENTER LEVEL") == 2; })) << "the next level opens";
  Step(5);
  const std::unique_ptr<UserSave> record = Reread();
  EXPECT_EQ(record->LevelToLoad, 1);
  EXPECT_EQ(record->Round, 1);
  EXPECT_EQ(record->LastLevel, 1) << "the next level started";
  EXPECT_EQ(record->Currency(), robot.claimedAmount) << "the victory screen's total, credited once";
  EXPECT_EQ(Logged("end"), 1);
  for (const auto& l : log.Lines())  // the shipped content is complete: nothing is missing on the way
    if (l.type == hr::LogType::Error) ADD_FAILURE() << l.text;
}

// The sixth design has a x2 hoop over its first platform, on the path of its shots: every ball of
// that platform flies through it, so the platform's points count double in the level's score.
TEST_F(WholeLevelTest, ShotsThroughALaterDesignsHoopCountDouble) {
  UserSave* save = GameSave::GetUserSave();
  save->LevelToLoad = 5;
  ASSERT_TRUE(save->Save());
  LevelRobot robot({});
  ASSERT_TRUE(PlayUntil(robot, 60 * 10, [&] { return Logged("ENTER LEVEL") == 1; }));
  LevelController* level = LevelController::Instance();
  ASSERT_NE(level, nullptr);
  ASSERT_FALSE(level->ShootingPlatforms().empty());
  BasicShootingGame* first = level->ShootingPlatforms().front();
  auto* hoop = first->GetGameObject().GetComponentInChildren<MultiplicatorHoop>();
  ASSERT_NE(hoop, nullptr) << "the design places a hoop on its first platform";
  ASSERT_TRUE(PlayUntil(robot, 60 * 60, [&] { return Logged("Start shooting (1)") == 1; }));
  // Default balls are worth 1, the platform's last (bonus) ball 2.
  const int attempts = first->ShootAttempts();
  EXPECT_EQ(level->ScorePoints(), 2 * (attempts - 1 + 2));
}

}  // namespace whole_level_test
