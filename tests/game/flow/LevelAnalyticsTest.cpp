// The analytics of a level played by touches, as the game-analytics stand-in writes them.
#include <gtest/gtest.h>

#include "engine/assets/ContentLoader.h"
#include "engine/platform/Application.h"
#include "game/flow/Commands.h"
#include "game/flow/GameStartup.h"
#include "game/flow/SceneContent.h"
#include "game/level/LevelController.h"
#include "services/outside/LocalServices.h"
#include "tests/common/TestEngine.h"
#include "tests/game/flow/LevelRobot.h"

namespace level_analytics_test {

using level_robot::LevelRobot;

class LevelAnalyticsTest : public hr::test::EngineTest {
 protected:
  // The data path is redirected before Boot so that the analytics log lands in this test's own
  // folder, where Lines() reads it. The scene is loaded last, once the content loader, the
  // start-up and the scene content are in place.
  LevelAnalyticsTest() {
    hr::Application::SetPersistentDataPath(dataDir.Path());
    hr::InstallContentLoader(*engine);
    GameStartup::Boot(*engine);
    SceneContent::Register(*engine);
    LevelController::SetSuccessCommandFactory([] { return std::make_shared<LevelSuccessCommand>(); });
    engine->Scenes().LoadSceneAsync(0, hr::LoadSceneMode::Single);
  }
  // The factory is static and would otherwise carry over into later tests in the same process.
  ~LevelAnalyticsTest() override { LevelController::SetSuccessCommandFactory(nullptr); }
  // Compares whole lines, so a longer line that merely contains the text isn't counted.
  int Logged(std::string_view line) const {
    int n = 0;
    for (const auto& l : log.Lines()) n += l.text == line ? 1 : 0;
    return n;
  }
  // The lines' calls in short: "design NAME", "design NAME = V", "progression STATUS NAME".
  std::vector<std::string> Lines() const {
    // A call that is neither a design nor a progression event keeps its bare name, such as
    // "initialize". Values are written as JSON, so a floating-point 1 reads "1.0".
    std::vector<std::string> out;
    for (const auto& l : Services::JsonLinesFile::Read(dataDir.Path() / Services::kGameAnalyticsLog)) {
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
};

TEST_F(LevelAnalyticsTest, OneLevelSendsItsSessionProgressionShotsSuccessAndScoreInOrder) {
  LevelRobot robot({true, false});
  bool claimed = false;
  // Runs until the second "ENTER LEVEL", which means the level after the played one has been
  // entered; 15,000 steps is the limit if the robot gets stuck.
  for (int i = 0; i < 60 * 250 && Logged("ENTER LEVEL") < 2; ++i) {
    Step();
    robot.Tick();
    // Latched because the robot sets its phase back to Victory on the next tick if the victory
    // screen is still shown.
    claimed = claimed || robot.phase == LevelRobot::Phase::Claimed;
  }
  ASSERT_TRUE(claimed);
  std::vector<std::string> lines = Lines();
  // The ad estimations run on their own clock; the road's events are checked without them.
  std::erase_if(lines, [](const std::string& l) { return l.starts_with("design AdsEstimation"); });
  // Five opening lines and four closing ones; this also keeps the begin() + 5 range below valid.
  ASSERT_GE(lines.size(), 9u);
  EXPECT_EQ(
      std::vector<std::string>(lines.begin(), lines.begin() + 5),
      (std::vector<std::string>{"initialize", "design FirstAppLaunch", "design AppLaunch = 1.0",
                                "progression Start Level_0000", "design custom_progression_level:start:0001:0001"}));
  // Starts after the five opening lines. The two loops consume consecutive runs, so a level shot
  // logged after an endgame shot, or any foreign line between them, stops i early and fails the
  // size check below.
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

}  // namespace level_analytics_test
