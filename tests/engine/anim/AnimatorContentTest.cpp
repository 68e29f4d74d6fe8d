// Animator controllers are content (resources/Animators/<Name>.json): parameters, states (a built-in
// clip or a fixed pose) and transitions, checked with the file named in every problem.
#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentLoader.h"
#include "tests/common/SceneText.h"
#include "tests/common/TestEngine.h"

namespace hr::test {
namespace {

// Each test gets an engine with the content loader installed and an empty folder, which becomes
// the asset root only once UseControllers is called. A test that does not call it reads the
// content the test program was started with.
class AnimatorContentTest : public EngineTest {
 protected:
  AnimatorContentTest() { InstallContentLoader(*engine); }

  // Maps a controller name to its file text. Call it before a controller is named or a scene is
  // loaded, because names are looked up under the root set at the end.
  void UseControllers(const std::map<std::string, std::string>& files) {
    std::filesystem::create_directories(root.Path() / "resources" / "Animators");
    for (const auto& [name, text] : files)
      std::ofstream(root.Path() / "resources" / "Animators" / (name + ".json")) << text;
    Assets::SetRoot(root.Path());
  }
  // Setting the name is what looks the controller up, so a missing file shows here as a null
  // Controller().
  Animator& Named(const std::string& controller) {
    auto& go = GameObject::Create("Model");
    auto& a = go.AddComponent<Animator>();
    a.SetControllerName(controller);
    return a;
  }

  TempDir root;
};

// A door that a trigger opens: states with fixed poses and one transition, all in the file.
constexpr const char* kDoor = R"({"type": "AnimatorController", "fields": {
  "parameters": [{"name": "open", "type": "Trigger"}],
  "states": [{"name": "Closed"}, {"name": "Open", "pose": {"euler": [0, 90, 0]}}],
  "transitions": [{"from": "Closed", "to": "Open", "conditions": [{"parameter": "open", "mode": "If"}], "duration": 0}]}})";

TEST_F(AnimatorContentTest, AControllerWrittenInContentDrivesTheAnimator) {
  UseControllers({{"Door", kDoor}});
  std::vector<std::string> errors;
  ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Door", "components": [
      {"type": "Animator", "fields": {"controller": "Door"}}]}]})",
                            errors));
  for (const auto& e : errors) ADD_FAILURE() << e;
  Animator* door = GameObject::Find("Door")->GetComponent<Animator>();
  ASSERT_NE(door, nullptr);
  // One frame with no trigger set: the file names no starting state, and the test expects the
  // first one listed, Closed.
  Step();
  EXPECT_EQ(door->CurrentStateName(), "Closed");
  door->SetTrigger("open");
  // The transition has duration 0, so there is no blend to wait out before the pose is complete.
  Step(2);
  EXPECT_EQ(door->CurrentStateName(), "Open");
  // A turn of 90 degrees about y has a quaternion y of sin(45°), about 0.707, while the Closed
  // state has no pose of its own. The value therefore shows that the pose was applied, not just
  // the state name changed.
  EXPECT_NEAR(door->GetTransform().LocalRotation().y, Quat::Euler({0, 90, 0}).y, 1e-4f);
}

// The shipped character controller is the one the code describes: the same poses frame by frame
// through idle, a walk, a shot and a jump.
TEST_F(AnimatorContentTest, TheShippedCharacterControllerMatchesTheCodeOne) {
  Animator& fromFile = Named("Character");
  ASSERT_NE(fromFile.Controller(), nullptr);
  auto& go = GameObject::Create("Reference");
  Animator& fromCode = go.AddComponent<Animator>(AnimatorController::Character());
  // 240 frames of 1/60 s make four seconds: idle up to frame 59, walking at 0.8 from 60 to 149,
  // then idle again. The shot comes at frame 170 and the jump at 200, which leaves 40 frames for
  // the jump to play.
  for (int frame = 0; frame < 240; ++frame) {
    // Both animators get the same inputs before the same time step, and are evaluated by hand, so
    // no engine frame advances one of them further.
    for (Animator* a : {&fromFile, &fromCode}) {
      a->SetFloat("moveSpeed", frame < 60 ? 0.0f : frame < 150 ? 0.8f : 0.0f);
      if (frame == 170) a->SetTrigger("shoot");
      if (frame == 200) a->SetTrigger("jump");
      a->Evaluate(1.0f / 60.0f);
    }
    // Asserting inside the loop stops at the first frame that differs; later frames would only
    // repeat the same divergence.
    ASSERT_EQ(fromFile.CurrentStateName(), fromCode.CurrentStateName()) << "frame " << frame;
    ASSERT_NEAR(glm::distance(fromFile.GetTransform().LocalScale(), fromCode.GetTransform().LocalScale()), 0, 1e-5f)
        << "frame " << frame;
    ASSERT_NEAR(glm::distance(fromFile.GetTransform().LocalPosition(), fromCode.GetTransform().LocalPosition()), 0,
                1e-5f)
        << "frame " << frame;
  }
}

TEST_F(AnimatorContentTest, EveryProblemOfAControllerIsNamedWithItsFile) {
  // A good, a faulty and an unreadable controller share one folder, so the check must carry on
  // past a bad file and still keep each problem with its own.
  UseControllers({{"Door", kDoor},
                  {"Broken", R"({"type": "AnimatorController", "fields": {
                      "parameters": [{"name": "go", "type": "Bool"}, {"name": "go", "type": "Bool"}],
                      "states": [{"name": "A", "clip": "Character.Dance"}, {"name": "A"}],
                      "transitions": [{"from": "B", "to": "C", "conditions": [{"parameter": "went"}]}]}})"},
                  {"Malformed", R"({"type": "AnimatorController", "fields": {"states": 3}})"}});
  const auto problems = Animator::CheckControllers(root.Path());
  // Looks for a fragment in any of the problems, so neither their order nor text around the
  // fragment matters.
  auto has = [&](const std::string& fragment) {
    for (const auto& p : problems)
      if (p.find(fragment) != std::string::npos) return true;
    return false;
  };
  // The full path is put before each expected message, which ties the message to this file.
  const std::string broken = (root.Path() / "resources" / "Animators" / "Broken.json").string() + ": ";
  // Indices count from zero, and the repeat is what gets reported: the second "go" is
  // parameters[1].
  EXPECT_TRUE(has(broken + "parameters[1]: the parameter 'go' is listed twice"));
  EXPECT_TRUE(has(broken + "states[0] 'A': no clip 'Character.Dance'"));
  EXPECT_TRUE(has(broken + "states[1]: the state 'A' is listed twice"));
  // One transition gives three problems (from, to and its condition), so checking must not stop at
  // the first.
  EXPECT_TRUE(has(broken + "transitions[0]: 'from' names no state: 'B'"));
  EXPECT_TRUE(has(broken + "transitions[0]: 'to' names no state: 'C'"));
  EXPECT_TRUE(has(broken + "transitions[0].conditions[0]: no parameter 'went'"));
  EXPECT_TRUE(has("Malformed.json")) << "a file that does not read is reported too";
  EXPECT_FALSE(has("Door.json"));
}

TEST_F(AnimatorContentTest, AControllerWithoutItsFileIsLoggedAndLeavesNone) {
  // An empty map still creates the folder and moves the asset root there, so the lookup finds no
  // files at all.
  UseControllers({});
  Animator& a = Named("Nowhere");
  EXPECT_EQ(a.Controller(), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Error, "no controller \"Nowhere\""));
  a.Evaluate(0.1f);  // and animates nothing, quietly
}

}  // namespace
}  // namespace hr::test
