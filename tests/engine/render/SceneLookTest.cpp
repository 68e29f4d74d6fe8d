// A scene look written in content sets the sky, ambient and fog of the frame while it is enabled;
// looks stack (the newest wins) and the world's own settings come back when the last one goes.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SceneLook.h"
#include "tests/common/SceneText.h"
#include "tests/common/TestEngine.h"

namespace hr::test {
namespace {

class SceneLookTest : public EngineTest {
 protected:
  static RenderSettings& Settings() { return RenderWorld::Current().settings; }
  static void ExpectColor(const Color& actual, std::string_view hex) {
    const Color expected = Color::FromHex(hex).value();
    EXPECT_NEAR(actual.r, expected.r, 1e-3f) << hex;
    EXPECT_NEAR(actual.g, expected.g, 1e-3f) << hex;
    EXPECT_NEAR(actual.b, expected.b, 1e-3f) << hex;
  }
};

TEST_F(SceneLookTest, TheNewestLookIsDrawnAndTheOneBeforeComesBack) {
  Settings().shadowDistance = 25;  // the game's own setting, not a look's
  const RenderSettings before = Settings();
  ASSERT_TRUE(LoadSceneTextCleanly(R"({"objects": [
    {"name": "Dusk", "components": [{"type": "SceneLook", "fields": {
      "skyTop": "#203060", "skyBottom": "#F0A070", "ambientLight": "#404050", "fogStart": 20, "fogEnd": 60}}]},
    {"name": "Holder", "children": [{"name": "Noon", "active": false, "components": [{"type": "SceneLook",
      "fields": {"skyTop": "#3090E0", "skyBottom": "#E0F0FF"}}]}]}
  ]})"));
  ExpectColor(Settings().skyTop, "#203060");
  ExpectColor(Settings().skyBottom, "#F0A070");
  ExpectColor(Settings().ambientLight, "#404050");
  EXPECT_FLOAT_EQ(Settings().fogStart, 20);
  EXPECT_FLOAT_EQ(Settings().fogEnd, 60);

  GameObject* dusk = GameObject::Find("Dusk");
  ASSERT_NE(dusk, nullptr);
  ASSERT_NE(GameObject::Find("Holder"), nullptr);
  Transform* noonAt = GameObject::Find("Holder")->GetTransform().Find("Noon");
  ASSERT_NE(noonAt, nullptr);
  GameObject* noon = &noonAt->GetGameObject();
  noon->SetActive(true);
  ExpectColor(Settings().skyTop, "#3090E0");
  EXPECT_FLOAT_EQ(Settings().fogEnd, RenderSettings{}.fogEnd);

  // An older look going away changes nothing; the shown one going brings back the one before it.
  dusk->SetActive(false);
  ExpectColor(Settings().skyTop, "#3090E0");
  dusk->SetActive(true);
  noon->SetActive(false);
  ExpectColor(Settings().skyTop, "#203060");

  // The last look destroyed with its object: the settings from before any look.
  engine->DestroyImmediate(dusk);
  EXPECT_NEAR(Settings().skyTop.r, before.skyTop.r, 1e-6f);
  EXPECT_NEAR(Settings().skyBottom.g, before.skyBottom.g, 1e-6f);
  EXPECT_NEAR(Settings().ambientLight.b, before.ambientLight.b, 1e-6f);
  EXPECT_FLOAT_EQ(Settings().fogStart, before.fogStart);
  EXPECT_FLOAT_EQ(Settings().fogEnd, before.fogEnd);
  EXPECT_FLOAT_EQ(Settings().shadowDistance, 25);
}

TEST_F(SceneLookTest, AFogThatIsNoRangeIsReportedAndDrawnAsOne) {
  std::vector<std::string> errors;
  ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Murk", "components": [{"type": "SceneLook", "fields": {
      "fogStart": 50, "fogEnd": 10}}]}]})",
                            errors));
  EXPECT_TRUE(log.Contains(LogType::Error, "Murk")) << "the object is named";
  EXPECT_FLOAT_EQ(Settings().fogStart, 50);
  EXPECT_GT(Settings().fogEnd, Settings().fogStart);
}

}  // namespace
}  // namespace hr::test
