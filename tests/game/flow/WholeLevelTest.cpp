// The shipped game played headless by touches through the input source, from the start to the next
// level: every platform shot out, the money-shot round (one attempt aimed until the arc shows a
// score, one missed on purpose), the victory screen, the claim, the reload.
#include <gtest/gtest.h>

#include <iostream>

#include "engine/assets/ContentLoader.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "game/flow/Commands.h"
#include "game/flow/GameStartup.h"
#include "game/level/LevelController.h"
#include "game/level/MultiplicatorHoop.h"
#include "game/level/ShootingGame.h"
#include "game/minigame/Minigame.h"
#include "game/screens/GameSave.h"
#include "game/screens/UserSave.h"
#include "services/outside/LocalServices.h"
#include "tests/common/TestEngine.h"
#include "tests/game/flow/LevelRobot.h"
#include "toolkit/camera/CameraManager.h"

namespace whole_level_test {

using level_robot::LevelRobot;

// The game-analytics stand-in's lines in short: "design NAME", "design NAME = V",
// "progression STATUS NAME", or the call's name.
std::vector<std::string> AnalyticsLines(const std::filesystem::path& dataDir) {
  std::vector<std::string> out;
  for (const auto& l : Services::JsonLinesFile::Read(dataDir / Services::kGameAnalyticsLog)) {
    const std::string call = l["call"];
    std::string text = call;
    if (call == "designEvent") {
      text = "design " + l["name"].get<std::string>();
      if (l.contains("value")) text += " = " + l["value"].dump();
    } else if (call == "progressionEvent") {
      text = "progression " + l["status"].get<std::string>() + " " + l["progression01"].get<std::string>();
    }
    out.push_back(text);
  }
  return out;
}

class WholeLevelTest : public hr::test::EngineTest {
 protected:
  WholeLevelTest() {
    hr::Application::SetPersistentDataPath(dataDir.Path());
    hr::InstallContentLoader(*engine);
    GameStartup::Boot(*engine);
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
    Minigame* round = Minigame::Of(level);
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
  // The new level's camera rig is the only scene camera: the first level's is gone with its scene,
  // and the camera manager (which plays the shakes) is the new rig's.
  std::vector<hr::Camera*> sceneCameras;
  for (hr::Camera* c : hr::Camera::AllCameras())
    if (c && c->IsActiveAndEnabled() && c->renderType == hr::Camera::RenderType::Base) sceneCameras.push_back(c);
  ASSERT_EQ(sceneCameras.size(), 1u);
  ASSERT_NE(sceneCameras[0]->GetGameObject().GetScene(), nullptr);
  EXPECT_EQ(sceneCameras[0]->GetGameObject().GetScene()->Name(), "Level");
  ASSERT_TRUE(CorvaneTools::CameraManager::CameraManager::HasInstance());
  EXPECT_EQ(CorvaneTools::CameraManager::CameraManager::Instance()->Camera(), sceneCameras[0]);
  for (const auto& l : log.Lines())  // the shipped content is complete: nothing is missing on the way
    if (l.type == hr::LogType::Error) ADD_FAILURE() << l.text;
}

// The sixth design has a x2 hoop over its first platform, on the path of its shots: every ball of
// that platform flies through it, so the points of its scored balls count double in the level's
// score (its defender blocks some: a blocked ball counts nothing, doubled or not).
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
  ASSERT_EQ(static_cast<int>(first->shootSession.shotsTaken.size()), attempts);
  int points = 0, scored = 0;
  for (const ShotPtr& shot : first->shootSession.shotsTaken) {
    if (shot->result.result != ShootResult::Result::Score) continue;
    ++scored;
    points += shot->index == attempts - 1 ? 2 : 1;
  }
  ASSERT_GT(scored, 0) << "some ball of the platform passed its defender";
  EXPECT_EQ(level->ScorePoints(), 2 * points);
}

TEST_F(WholeLevelTest, TheGameAnalyticsOfOneLevelSendsItsSessionProgressionShotsSuccessAndScoreInOrder) {
  LevelRobot robot({true, false});
  bool claimed = false;
  for (int i = 0; i < 60 * 250 && Logged("ENTER LEVEL") < 2; ++i) {
    Step();
    robot.Tick();
    claimed = claimed || robot.phase == LevelRobot::Phase::Claimed;
  }
  ASSERT_TRUE(claimed);
  std::vector<std::string> lines = AnalyticsLines(dataDir.Path());
  // The ad estimations run on their own clock; the road's events are checked without them.
  std::erase_if(lines, [](const std::string& l) { return l.starts_with("design AdsEstimation"); });
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(
      std::vector<std::string>(lines.begin(), lines.begin() + 5),
      (std::vector<std::string>{"initialize", "design FirstAppLaunch", "design AppLaunch = 1.0",
                                "progression Start Level_0000", "design custom_progression_level:start:0001:0001"}));
  size_t i = 5;
  int shots = 0, endgame = 0;
  for (; i < lines.size() && lines[i].starts_with("design custom_shoot:0001:0001:"); ++i) ++shots;
  for (; i < lines.size() && lines[i].starts_with("design custom_endgameShoot:0001:0001:"); ++i) ++endgame;
  EXPECT_GT(shots, 0);
  EXPECT_LE(shots, robot.taps) << "one event a shot, and only taps fire";
  EXPECT_GE(endgame, 2) << "the design's two attempts at least";
  ASSERT_EQ(lines.size(), i + 4) << "after the shots: completion, its time, the success, the score";
  EXPECT_EQ(lines[i], "progression Complete Level_0000");
  EXPECT_TRUE(lines[i + 1].starts_with("design Time:Level_0000 = ")) << lines[i + 1];
  EXPECT_TRUE(lines[i + 2].starts_with("design custom_progression_level:success:0001:0001:")) << lines[i + 2];
  ASSERT_TRUE(lines[i + 3].starts_with("design custom_gameScore:0001:0001:")) << lines[i + 3];
  // points.ratio.attempts.scored: one endgame event per attempt.
  const std::string score = lines[i + 3].substr(lines[i + 3].rfind(':') + 1);
  const size_t third = score.find('.', score.find('.') + 1);
  EXPECT_EQ(score.substr(third + 1, score.rfind('.') - third - 1), std::to_string(endgame)) << score;
}

}  // namespace whole_level_test
