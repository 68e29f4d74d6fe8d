/*
 * Loads and unloads scenes whose content comes from registered builder functions. A load request
 * returns an operation at once, and stepping frames then carries it through loading and
 * activation; the builder runs only on activation. The tests look objects up by name to see
 * whether a builder ran, and read the outcome from the operation and the log. Build indexes are
 * positions in the engine's build list, where 0, 1 and 2 are taken to be "Main", "Menus" and
 * "Level".
 */
#include "tests/common/TestEngine.h"

namespace hr::test {

class SceneTest : public EngineTest {
 protected:
  SceneTest() {
    // Registering only stores the function. MenuRoot does not exist until a test loads the scene
    // and steps far enough.
    engine->Scenes().RegisterBuilder("Menus", [](Scene&) { GameObject::Create("MenuRoot"); });
    engine->Scenes().RegisterBuilder("Level", [](Scene&) { GameObject::Create("LevelRoot"); });
  }
};

// A scene name means one thing: a second builder or a second place in the build list is refused.
TEST_F(SceneTest, ANameTakenTwiceIsRefusedNotReplaced) {
  EXPECT_FALSE(engine->Scenes().RegisterBuilder("Menus", [](Scene&) { GameObject::Create("Other"); }));
  EXPECT_TRUE(log.Contains(LogType::Error, "scene 'Menus' already has a builder"));
  engine->Scenes().LoadSceneAsync("Menus", LoadSceneMode::Additive);
  Step(5);
  EXPECT_NE(GameObject::Find("MenuRoot"), nullptr) << "the first builder stays";
  EXPECT_EQ(GameObject::Find("Other"), nullptr);

  // A copy, so the comparison below shows that a refused list changes nothing, not even its valid
  // entries.
  const std::vector<std::string> before = engine->Scenes().BuildList();
  EXPECT_FALSE(engine->Scenes().SetBuildList({"Main", "Level", "Main"}));
  EXPECT_EQ(engine->Scenes().BuildList(), before);
  EXPECT_TRUE(log.Contains(LogType::Error, "'Main' is listed twice (build indexes 0 and 2)"));
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilActivationAllowed) {
  auto op = engine->Scenes().LoadSceneAsync(1, LoadSceneMode::Additive);
  // Set before the first step, because the load moves on only with frames and could otherwise
  // activate.
  op->allowSceneActivation = false;
  int completed = 0;
  op->completed.Add([&](AsyncOperation&) { ++completed; });
  Step(10);
  // However many frames pass, a held load stays at 0.9, is not done, and has built no objects.
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(GameObject::Find("MenuRoot"), nullptr);
  op->allowSceneActivation = true;
  // One frame is enough once activation is allowed, and the completed callback fires exactly once.
  Step();
  EXPECT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
  EXPECT_EQ(completed, 1);
  ASSERT_NE(GameObject::Find("MenuRoot"), nullptr);
  EXPECT_EQ(GameObject::Find("MenuRoot")->GetScene()->Name(), "Menus");
}

TEST_F(SceneTest, HeldLoadHoldsLaterLoadsSoActivationKeepsRequestOrder) {
  auto a = engine->Scenes().LoadSceneAsync(1, LoadSceneMode::Additive);
  auto b = engine->Scenes().LoadSceneAsync(2, LoadSceneMode::Additive);
  a->allowSceneActivation = false;
  Step(6);
  // Nothing holds b itself; it waits because a was requested first. Releasing a lets both finish
  // within a single frame.
  EXPECT_FALSE(b->IsDone());
  a->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(a->IsDone());
  EXPECT_TRUE(b->IsDone());
}

TEST_F(SceneTest, SingleLoadUnloadsOthersButKeepsDontDestroyOnLoad) {
  engine->Scenes().LoadSceneAsync(1, LoadSceneMode::Additive);
  Step(4);
  auto& keep = GameObject::Create("Keep");
  DontDestroyOnLoad(keep);
  // Tests false after the single load, which shows that this very object was destroyed and not
  // merely renamed or hidden from Find.
  Ref<GameObject> menu(GameObject::Find("MenuRoot"));
  ASSERT_TRUE(menu);
  // Unlike the additive load, this replaces the loaded scenes and makes "Level" the active one.
  // Keep survives because it was exempted above.
  engine->Scenes().LoadSceneAsync(2, LoadSceneMode::Single);
  Step(4);
  EXPECT_FALSE(menu);
  EXPECT_NE(GameObject::Find("Keep"), nullptr);
  EXPECT_EQ(engine->Scenes().GetActiveScene()->Name(), "Level");
}

TEST_F(SceneTest, UnloadDestroysTheScenesObjects) {
  auto op = engine->Scenes().LoadSceneAsync(2, LoadSceneMode::Additive);
  Step(4);
  Ref<GameObject> root(GameObject::Find("LevelRoot"));
  ASSERT_TRUE(root);
  // The operation gives access to the scene it loaded, so the load must have finished before this
  // dereference.
  auto un = engine->Scenes().UnloadSceneAsync(*op->GetScene());
  Step();
  EXPECT_TRUE(un->IsDone());
  EXPECT_FALSE(root);
  EXPECT_EQ(engine->Scenes().GetSceneByBuildIndex(2), nullptr);
}

TEST_F(SceneTest, UnknownBuildIndexFailsWithMessage) {
  // Fails without a single frame. The operation is both done and failed, so code that waits for
  // IsDone must also look at Failed.
  auto op = engine->Scenes().LoadSceneAsync(7);
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Failed());
  EXPECT_TRUE(log.Contains(LogType::Error, "build index 7"));
}

TEST_F(SceneTest, FailingBuilderLeavesNothingHalfLoaded) {
  engine->Scenes().RegisterBuilder("Main", [](Scene&) {
    // Created before the throw, so it shows that objects from a broken build are removed again.
    // The exception itself does not leave Step; it is logged and the operation is marked as
    // failed.
    GameObject::Create("Partial");
    throw FormatException("bad content");
  });
  auto op = engine->Scenes().LoadSceneAsync(0, LoadSceneMode::Additive);
  Step(4);
  EXPECT_TRUE(op->Failed());
  EXPECT_EQ(GameObject::Find("Partial"), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Exception, "FormatException: bad content"));
}

}  // namespace hr::test
