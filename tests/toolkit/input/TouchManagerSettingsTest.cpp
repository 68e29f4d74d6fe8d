/*
 * Checks how touch settings are read from JSON files under the asset root: which fields change,
 * what is shared between loads, and what happens when a file is absent or malformed. The fixture
 * points the root at its own data folder and empties the static cache before and after each test.
 * Tests write a file by name and then load it by the same name.
 */
#include "toolkit/input/TouchManagerSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/AssetRoot.h"
#include "tests/common/TestEngine.h"

namespace CorvaneTools::TouchInput {
namespace {

class TouchManagerSettingsTest : public hr::test::EngineTest {
 protected:
  TouchManagerSettingsTest() {
    previousRoot_ = hr::Assets::Root();
    std::filesystem::create_directories(dataDir.Path() / "resources");
    hr::Assets::SetRoot(dataDir.Path());
    // Loaded records are cached by name, so one left by an earlier test could be returned in place
    // of this folder's file.
    TouchManagerSettings::UnloadAll();
  }
  ~TouchManagerSettingsTest() override {
    TouchManagerSettings::UnloadAll();
    hr::Assets::SetRoot(previousRoot_);
  }
  void Write(const char* name, const char* text) {
    // The temporary stream closes at the end of the statement, so the text is written before Load
    // reads it.
    std::ofstream(dataDir.Path() / "resources" / (std::string(name) + ".json")) << text;
  }

 private:
  std::filesystem::path previousRoot_;
};

TEST_F(TouchManagerSettingsTest, LoadOverwritesTheNamedFieldsAndSharesTheRecord) {
  Write(
      "Touch",
      R"({"MaxSimultaneousTouch": 2, "TapTreshold": 0.25, "touchRectArea": {"x": 0, "y": 0.5, "width": 1, "height": 0.5}, "unknown": 1})");
  auto s = TouchManagerSettings::Load("Touch");
  EXPECT_EQ(s->MaxSimultaneousTouch, 2);
  EXPECT_FLOAT_EQ(s->TapTreshold, 0.25f);
  EXPECT_EQ(s->touchRectArea, (hr::Rect{0, 0.5f, 1, 0.5f}));
  EXPECT_FLOAT_EQ(s->swipeMinLength, 500) << "fields the file leaves out keep the defaults";
  EXPECT_EQ(TouchManagerSettings::Load("Touch"), s);
}

TEST_F(TouchManagerSettingsTest, MissingFileGivesDefaultsAndABadOneIsLoggedWithItsPath) {
  auto missing = TouchManagerSettings::Load("Nothing");
  EXPECT_EQ(missing->MaxSimultaneousTouch, 1);
  EXPECT_EQ(log.Count(hr::LogType::Error), 0);
  Write("Bad", R"({"MaxSimultaneousTouch": "two", "TapTreshold": 0.5})");
  auto bad = TouchManagerSettings::Load("Bad");
  EXPECT_EQ(bad->MaxSimultaneousTouch, 1);
  // The valid 0.5 isn't kept either: one field of the wrong type leaves both at their defaults.
  EXPECT_FLOAT_EQ(bad->TapTreshold, 0.1f);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "Bad.json"));
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "MaxSimultaneousTouch"));
}

}  // namespace
}  // namespace CorvaneTools::TouchInput
