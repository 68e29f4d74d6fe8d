/*
 * Writes JSON scenes and resources, loads them, and checks either the objects that come out or the
 * messages that name a mistake. The fixture's tests go the whole way: a file in the content
 * folder, an asynchronous load by scene name, and engine steps until the operation ends. The
 * ContentError cases skip the file and the operation and hand their text straight to
 * LoadSceneText, which returns false and fills a list of errors. Probe components record what
 * happened to them, and Calls() gives the order in which they woke.
 */
#include "tests/engine/assets/AssetsFixture.h"

namespace hr {
namespace {

using assettest::Calls;
using assettest::Probe;
using assettest::Settings;

class SceneFileTest : public test::AssetsTest {
 protected:
  // Returns whatever scene the operation holds even when the load did not finish in time, because
  // EXPECT does not stop the function. Callers therefore check the result for null before using
  // it. A test that needs the operation itself, for instance to ask whether it failed, calls
  // LoadSceneAsync directly.
  Scene* Load(const char* name) {
    auto op = engine->Scenes().LoadSceneAsync(name, LoadSceneMode::Additive);
    // Completion is tested before each step, so a finished load costs no further frame, and a load
    // that hangs ends after ten steps instead of blocking the run.
    for (int i = 0; i < 10 && !op->IsDone(); ++i) Step();
    EXPECT_TRUE(op->IsDone());
    return op->GetScene().Get();
  }
};

// Ids may be numbers or strings, and belong to objects (1, 2) or to components ("probe"). The
// reference to 2 points forward to an object written later in the text, so references can be
// resolved only once the objects exist. The child Hand has no id and is reached by a path from
// object 1.
constexpr const char* kLevel = R"({
  "objects": [
    {"id": 1, "name": "Player", "tag": "Player", "layer": 3,
     "transform": {"localPosition": [1, 2, 3], "localRotation": [0, 90, 0], "localScale": [2, 2, 2]},
     "components": [
       {"type": "Probe", "id": "probe", "fields": {
          "speed": 2.5,
          "target": {"ref": 2},
          "partner": {"ref": 1, "path": "Hand"},
          "settings": {"asset": "GameSettings"},
          "onHit": [{"target": {"ref": "probe"}, "method": "Hit", "argument": 4}]}}
     ],
     "children": [
       {"name": "Hand", "active": false, "components": [{"type": "Probe", "enabled": false}]}
     ]},
    {"id": 2, "name": "Hoop", "transform": {"localPosition": [0, 3, 10]}}
  ]
})";

TEST_F(SceneFileTest, ASceneFileDescribesTheHierarchyFieldsAndReferences) {
  Write("resources/GameSettings.json", R"({"type": "Settings"})");
  Write("scenes/Level.json", kLevel);
  Scene* scene = Load("Level");
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->RootCount(), 2);
  GameObject* player = scene->GetRootGameObjects()[0];
  EXPECT_EQ(player->Name(), "Player");
  EXPECT_EQ(player->Tag(), "Player");
  EXPECT_EQ(player->Layer(), 3);
  EXPECT_EQ(player->GetTransform().LocalPosition(), Vector3(1, 2, 3));
  EXPECT_NEAR(player->GetTransform().LocalEulerAngles().y, 90, 1e-3f);
  EXPECT_EQ(player->GetTransform().LocalScale(), Vector3(2));

  Probe* probe = player->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->speed, 2.5f);
  // The field was written as {"ref": 2}, and id 2 belongs to Hoop, the second root.
  EXPECT_EQ(probe->target->Name(), "Hoop");
  EXPECT_EQ(probe->seenInAwake, "Hoop") << "Awake runs after the whole file is built";
  Transform* hand = player->GetTransform().Find("Hand");
  ASSERT_NE(hand, nullptr);
  EXPECT_FALSE(hand->GetGameObject().ActiveSelf());
  // {"ref": 1, "path": "Hand"} starts at Player, goes down to its child Hand, and ends at the
  // Probe there because the field holds a Probe. It works although the child is inactive and its
  // Probe disabled.
  EXPECT_EQ(probe->partner.Get(), hand->GetGameObject().GetComponent<Probe>()) << "an object stands for its component";
  EXPECT_FALSE(probe->partner->Enabled());
  // The pointers must be equal: the field and a later load by name share one object, not two
  // copies with the same values.
  EXPECT_EQ(probe->settings.Get(), Resources::Load<Settings>("GameSettings"));
  // The listener read from the file targets this same Probe through its string id and carries its
  // own argument, so Invoke takes none and Hit receives the stored 4.
  probe->onHit.Invoke();
  EXPECT_EQ(probe->hits, 4);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake:Player", "Enable:Player"})) << "the inactive child sleeps";
}

// The builder ignores the scene it is given, yet the object it creates is counted as a root of
// that scene. GameObject::Create must therefore put new objects into the scene being built.
TEST_F(SceneFileTest, ASceneWithoutAFileFallsBackToItsBuilder) {
  engine->Scenes().RegisterBuilder("Menus", [](Scene&) { GameObject::Create("Built"); });
  Scene* scene = Load("Menus");
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->RootCount(), 1);
  EXPECT_EQ(scene->GetRootGameObjects()[0]->Name(), "Built");
}

// The clash is logged as an error, but the load still succeeds. The builder must not run at all,
// otherwise an object named Built would be found next to the one from the file.
TEST_F(SceneFileTest, ASceneWithBothAFileAndABuilderIsAnError) {
  Write("scenes/Menus.json", R"({"objects": [{"name": "FromFile"}]})");
  engine->Scenes().RegisterBuilder("Menus", [](Scene&) { GameObject::Create("Built"); });
  ASSERT_NE(Load("Menus"), nullptr);
  EXPECT_NE(GameObject::Find("FromFile"), nullptr);
  EXPECT_EQ(GameObject::Find("Built"), nullptr);
  EXPECT_TRUE(log.Contains(
      LogType::Error, "scene 'Menus' has both " + FileOf("scenes/Menus.json") + " and a builder; the file is used"));
}

// The two mistakes sit in different objects, and both must be logged, so reading goes on after the
// first bad field. Object A itself was well formed apart from its field, and it still must not
// remain afterwards.
TEST_F(SceneFileTest, ABrokenSceneFailsWithOneMessagePerProblemAndLeavesNothing) {
  Write("scenes/Level.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "fields": {"speed": "fast"}}]},
    {"name": "B", "components": [{"type": "Probe", "fields": {"target": {"ref": 9}}}]}]})");
  auto op = engine->Scenes().LoadSceneAsync("Level", LoadSceneMode::Additive);
  Step(5);
  ASSERT_TRUE(op->IsDone());
  // Done and failed are separate: a failed load also reports IsDone, so code that waits for the
  // end has to ask for the outcome as well.
  EXPECT_TRUE(op->Failed());
  EXPECT_TRUE(log.Contains(LogType::Error, FileOf("scenes/Level.json") +
                                               ": object 'A', component 'Probe', field 'speed': expected a number"));
  EXPECT_TRUE(log.Contains(LogType::Error, "object 'B', component 'Probe', field 'target': dangling reference"));
  EXPECT_EQ(GameObject::Find("A"), nullptr);
  EXPECT_TRUE(Calls().empty()) << "nothing of a failed scene wakes up";
}

// One bad scene text and a piece of the message it must produce. The fragment is matched anywhere
// in the collected errors, so a case can leave out the parts it does not care about.
struct ErrorCase {
  const char* name;
  const char* scene;
  const char* fragment;
};
// GoogleTest finds this function by argument-dependent lookup and uses it to print the parameter,
// so a failing case shows its name instead of raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ContentError : public SceneFileTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ContentError, NamesTheFileTheObjectPathAndTheField) {
  Write("resources/GameSettings.json", R"({"type": "Settings"})");
  Scene& scene = engine->Scenes().CreateScene("Check");
  std::vector<std::string> errors;
  {
    // The load runs inside the batch, and the checks wait until the batch has closed. The error
    // list is declared outside so that it survives the scope.
    Engine::Batch batch(*engine);
    // The second argument is just the label put in front of messages; no file called level.json is
    // written here.
    EXPECT_FALSE(LoadSceneText(GetParam().scene, "level.json", scene, errors));
  }
  ASSERT_FALSE(errors.empty());
  std::string all;
  for (const auto& e : errors) all += e + "\n";
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // first message begins with the file's label.
  EXPECT_EQ(all.rfind("level.json: ", 0), 0u) << all;
  EXPECT_NE(all.find(GetParam().fragment), std::string::npos) << all;
}

// In the malformed case the second line is {"name": "A",} after two spaces; the brace after the
// stray comma is its 16th character, hence column 16. The nested unknown field shows how an object
// path is joined, A/B for child B of A. With a duplicate id the later object, B, gets the blame.
// Event problems name the list entry and the part of it, as in onHit[0].method.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentError,
    ::testing::Values(
        ErrorCase{"malformed", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "line 2, column 16: malformed JSON"},
        ErrorCase{"not a scene", R"([])", "a scene file holds {\"objects\": [...]}"},
        ErrorCase{"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                  "object 'A', component 'Nope': unknown type 'Nope'"},
        ErrorCase{
            "unknown field",
            R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "fields": {"sped": 1}}]}]}]})",
            "object 'A/B', component 'Probe', field 'sped': unknown field"},
        ErrorCase{"wrong field type",
                  R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"speed": [1]}}]}]})",
                  "field 'speed': expected a number, got a list of 1 value"},
        ErrorCase{
            "dangling reference",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"target": {"ref": 4}}}]}]})",
            "field 'target': dangling reference: no object or component has the id 4"},
        ErrorCase{
            "dangling path",
            R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"target": {"ref": 1, "path": "X"}}}]}]})",
            "field 'target': dangling reference: 'A' (id 1) has no child 'X'"},
        ErrorCase{
            "missing resource",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"settings": {"asset": "Nope"}}}]}]})",
            "field 'settings': no resource named 'Nope'"},
        ErrorCase{
            "a reference of the wrong type",
            R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"settings": {"ref": 1}}}]}]})",
            "field 'settings': refers to 'A', a GameObject, which is not a assettest.Settings"},
        ErrorCase{
            "bad event method",
            R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "fields": {"onHit": [{"target": {"ref": 1}, "method": "Jump"}]}}]}]})",
            "field 'onHit[0].method': 'Jump' is not a method of GameObject"},
        ErrorCase{
            "bad event argument",
            R"({"objects": [{"name": "A", "components": [{"id": 2, "type": "Probe", "fields": {"onHit": [{"target": {"ref": 2}, "method": "Hit", "argument": "x"}]}}]}]})",
            "field 'onHit[0].argument': expected a whole number"},
        ErrorCase{"duplicate id", R"({"objects": [{"id": 1, "name": "A"}, {"id": 1, "name": "B"}]})",
                  "object 'B': field 'id': the id 1 is used twice"},
        ErrorCase{"misspelt key", R"({"objects": [{"name": "A", "chilren": []}]})",
                  "object 'A': unknown key 'chilren'"},
        ErrorCase{"layer out of range", R"({"objects": [{"name": "A", "layer": 40}]})",
                  "object 'A': field 'layer': expected a layer number 0 to 31"},
        ErrorCase{"transform field", R"({"objects": [{"name": "A", "transform": {"localScale": "big"}}]})",
                  "object 'A', transform, field 'localScale': expected a vector of 3 numbers"},
        ErrorCase{"missing template", R"({"objects": [{"name": "A", "prefab": "prefabs/None"}]})",
                  "object 'A': field 'prefab': no template 'prefabs/None'"},
        ErrorCase{"unsafe template path", R"({"objects": [{"name": "A", "prefab": "../../etc/passwd"}]})",
                  "must not contain '.' or '..'"}));

}  // namespace
}  // namespace hr
