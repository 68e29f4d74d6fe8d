// The flow's steps and scene loads called from content event lists through the shared "Flow" asset:
// a button written in a scene file reloads the game, or loads and unloads a scene by name.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentLoader.h"
#include "engine/reflect/Json.h"
#include "engine/ui/Button.h"
#include "game/core/EGlobal.h"
#include "game/core/EventDispatcher.h"
#include "game/flow/Commands.h"
#include "game/flow/FlowSteps.h"
#include "tests/common/SceneText.h"
#include "tests/common/TestEngine.h"

namespace flow_steps_test {

// Main, Menus and Level are only names in the build list here; Extra also gets a builder in code,
// so it can be loaded without a scene file.
class FlowStepsTest : public hr::test::EngineTest {
 protected:
  FlowStepsTest() {
    hr::InstallContentLoader(*engine);
    engine->Scenes().SetBuildList({"Main", "Menus", "Level", "Extra"});
    engine->Scenes().RegisterBuilder("Extra", [](hr::Scene&) { hr::GameObject::Create("InExtra"); });
  }

  // A scene with one button whose onClick makes the given call on the Flow asset.
  hr::Button& ButtonCalling(const std::string& method, hr::Json argument = nullptr) {
    // The call as content writes it: the target is named as an asset and the method by its name,
    // both resolved when the scene loads.
    hr::Json call = {{"target", {{"asset", "Flow"}}}, {"method", method}};
    // Only a null argument is left out. The false given to ReloadGame is a JSON value of its own
    // and is passed on.
    if (!argument.is_null()) call["argument"] = argument;
    const hr::Json scene = {
        {"objects", {{{"name", method}, {"components", {{{"type", "Button"}, {"fields", {{"onClick", {call}}}}}}}}}}};
    std::vector<std::string> errors;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // reference.
    EXPECT_TRUE(hr::test::LoadSceneText(scene.dump(), errors));
    for (const auto& e : errors) ADD_FAILURE() << e;
    // The button's object bears the method's name, which tells it from buttons loaded earlier in
    // the test. Two calls with the same method in one test would make that name ambiguous.
    for (hr::Button* b : hr::FindObjectsOfType<hr::Button>(true))
      if (b->GetGameObject().Name() == method) return *b;
    // There is no null reference to return, so the exception ends the test as failed.
    throw hr::KeyNotFoundException("the button did not load");
  }
};

TEST_F(FlowStepsTest, TheShippedFlowAssetIsTheFlowSteps) {
  EXPECT_NE(hr::Resources::Load<Game::FlowSteps>("Flow"), nullptr);
}

TEST_F(FlowStepsTest, AButtonReloadsTheGame) {
  int ready = 0;
  EventDispatcher::Bind(EGlobal::GameReady, EventDispatcher::Action([&] { ++ready; }));
  hr::Button& reload = ButtonCalling("ReloadGame", false);
  reload.onClick.Invoke();
  // No frame is stepped after the click, so the start has to happen within Invoke.
  EXPECT_EQ(ready, 1) << "the reload command ran: the game starts again";
}

TEST_F(FlowStepsTest, AButtonLoadsAndUnloadsASceneByName) {
  hr::Button& load = ButtonCalling("LoadSceneAdditive", "Extra");
  load.onClick.Invoke();
  // The load finishes over later frames, not inside the click.
  Step(5);
  ASSERT_NE(engine->Scenes().GetSceneByName("Extra"), nullptr);
  // The object comes from Extra's builder, so finding it shows that the scene was filled and not
  // just listed.
  EXPECT_NE(hr::GameObject::Find("InExtra"), nullptr);
  ButtonCalling("UnloadScene", "Extra").onClick.Invoke();
  Step(5);
  EXPECT_EQ(engine->Scenes().GetSceneByName("Extra"), nullptr);
}

TEST_F(FlowStepsTest, AStepThatDoesNotExistOrASceneOutsideTheBuildListIsRefused) {
  // Written out here because ButtonCalling expects its scene to load without errors.
  const hr::Json scene = {
      {"objects",
       {{{"name", "Button"},
         {"components",
          {{{"type", "Button"},
            {"fields", {{"onClick", {{{"target", {{"asset", "Flow"}}}, {"method", "Win"}}}}}}}}}}}}};
  std::vector<std::string> errors;
  EXPECT_FALSE(hr::test::LoadSceneText(scene.dump(), errors));
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("'Win' is not a method of Game.FlowSteps"), std::string::npos) << errors.front();

  // The method exists, so this button loads. The scene name is an ordinary argument, judged when
  // the call runs, and the refusal shows in the log.
  ButtonCalling("LoadScene", "../Secret").onClick.Invoke();
  Step(2);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "not in the build list"));
}

}  // namespace flow_steps_test
