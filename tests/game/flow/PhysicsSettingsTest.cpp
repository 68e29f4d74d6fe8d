// The project's physics settings file: applied at start-up, its problems named with the file.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetRoot.h"
#include "engine/physics/Physics.h"
#include "game/flow/GameStartup.h"
#include "tests/common/TestEngine.h"

namespace physics_settings_test {

// The asset root is shared by the whole process, so the destructor puts back the one that was set
// when the fixture was built. Its body runs before scratch is destroyed.
class PhysicsSettingsTest : public hr::test::EngineTest {
 protected:
  ~PhysicsSettingsTest() override { hr::Assets::SetRoot(shipped); }
  // Points the asset root at a scratch folder holding this physics settings text.
  void UseFile(const std::string& text) {
    std::filesystem::create_directories(scratch.Path() / "resources");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before anything loads it. Opening truncates, which lets a test call this repeatedly with new
    // text.
    std::ofstream(GameStartup::PhysicsSettingsFile(scratch.Path())) << text;
    hr::Assets::SetRoot(scratch.Path());
  }
  std::string FileName() const { return GameStartup::PhysicsSettingsFile(scratch.Path()).string(); }

  // Captured during construction, before a test can redirect the root.
  const std::filesystem::path shipped = hr::Assets::Root();
  hr::test::TempDir scratch;
};

TEST_F(PhysicsSettingsTest, TheFileIsAppliedToThePhysicsWorld) {
  UseFile(R"({"gravity": [0, -20, 0], "queriesHitTriggers": false, "ignoreLayerCollisions": [[10, 11]]})");
  GameStartup::LoadPhysicsSettings(*engine);
  EXPECT_EQ(hr::Physics::Gravity(), hr::Vector3(0, -20, 0));
  EXPECT_FALSE(hr::Physics::QueriesHitTriggers());
  // The file lists the pair as 10, 11 and the query asks for 11, 10, so the setting must hold in
  // both directions.
  EXPECT_TRUE(hr::Physics::GetIgnoreLayerCollision(11, 10));
  EXPECT_FALSE(hr::Physics::GetIgnoreLayerCollision(0, 10));
  EXPECT_EQ(log.Count(hr::LogType::Error), 0);
}

TEST_F(PhysicsSettingsTest, ProblemsNameTheFileAndTheReadablePartIsApplied) {
  struct Case {
    const char* text;
    const char* problem;  // a fragment of the line after the file name
    // The first two cases keep the valid gravity of -20 beside a bad member; the last two have no
    // usable object, so -9.81 applies. The malformed case has an empty fragment, which matches any
    // message, so just its file name is checked.
    float gravityY;       // what is applied
  };
  const Case cases[] = {
      {R"({"gravity": [0, -20, 0], "queriesHitTriggers": "yes"})", "'queriesHitTriggers' must be", -20},
      {R"({"gravity": [0, -20, 0], "gravty": [0, -5, 0]})", "unknown member 'gravty'", -20},
      {R"({"gravity": [0, -20, 0],)", "", -9.81f},  // malformed: the defaults
      {R"([1, 2])", "must be a JSON object", -9.81f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A value that no case expects, so a result left over from the previous case can't pass.
    hr::Physics::SetGravity({0, -1, 0});
    log.Clear();
    UseFile(c.text);
    const std::vector<std::string> problems = GameStartup::CheckPhysicsSettings(scratch.Path());
    ASSERT_EQ(problems.size(), 1u);
    // rfind with position 0 matches at the start alone, so this tests that the message begins with
    // the file name.
    EXPECT_EQ(problems[0].rfind(FileName() + ": ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    GameStartup::LoadPhysicsSettings(*engine);
    EXPECT_TRUE(log.Contains(hr::LogType::Error, problems[0]));
    EXPECT_FLOAT_EQ(hr::Physics::Gravity().y, c.gravityY);
  }
}

TEST_F(PhysicsSettingsTest, AMissingFileKeepsTheDefaultsSilently) {
  hr::Assets::SetRoot(scratch.Path());
  // An absent file leaves the current gravity of -3 untouched, unlike a malformed one, which sets
  // the defaults.
  hr::Physics::SetGravity({0, -3, 0});
  GameStartup::LoadPhysicsSettings(*engine);
  EXPECT_EQ(hr::Physics::Gravity(), hr::Vector3(0, -3, 0));
  EXPECT_TRUE(GameStartup::CheckPhysicsSettings(scratch.Path()).empty());
  EXPECT_EQ(log.Count(hr::LogType::Error), 0);
}

// The shipped file is clean and keeps the layers the ball's flight ends on colliding with the ball's.
TEST_F(PhysicsSettingsTest, TheShippedFileIsCleanAndTheGroundAndObstacleLayersCollide) {
  EXPECT_TRUE(GameStartup::CheckPhysicsSettings(shipped).empty());
  ASSERT_TRUE(std::filesystem::exists(GameStartup::PhysicsSettingsFile(shipped)));
  // Zeroed first so that -9.81 below has to come from the load.
  hr::Physics::SetGravity({0, 0, 0});
  GameStartup::LoadPhysicsSettings(*engine);
  EXPECT_EQ(hr::Physics::Gravity(), hr::Vector3(0, -9.81f, 0));
  // The layer numbers are read from the game's settings instead of being repeated here, so the
  // test follows them when they change.
  std::ifstream in(shipped / "resources" / "GameSettings.json");
  const nlohmann::json game = nlohmann::json::parse(in);
  for (const char* key : {"groundLayer", "obstacleLayer"}) {
    // Must stop the test when the key is absent, because operator[] on a const JSON object
    // requires the key to exist.
    ASSERT_TRUE(game.contains(key)) << key;
    EXPECT_FALSE(hr::Physics::GetIgnoreLayerCollision(0, game[key].get<int>())) << key;
  }
}

}  // namespace physics_settings_test
