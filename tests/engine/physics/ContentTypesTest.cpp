// The physics components named in a scene file: every setting loads as written, takes effect in
// the world, and the JSON utility writes it back; a bad value in a file is named when the object wakes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/assets/ContentLoader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/JsonUtility.h"
#include "tests/common/JsonNear.h"
#include "tests/common/SceneText.h"
#include "tests/common/TestEngine.h"

namespace hr::test {
namespace {

// The enumeration values the cases name; the JSON utility writes enumerations as numbers.
const std::map<std::string, int> kEnumValues = {{"Interpolate", 1}};

struct Case {
  const char* type;
  const char* fields;  // every value differs from the type's default
};

const Case kCases[] = {
    {"Rigidbody",
     R"({"mass": 0.6, "drag": 0.2, "angularDrag": 0.5, "useGravity": false, "isKinematic": true,
         "interpolation": "Interpolate"})"},
    {"BoxCollider", R"({"isTrigger": true, "center": [0, 0.5, 0], "size": [2, 0.2, 3]})"},
    {"SphereCollider", R"({"isTrigger": true, "center": [0.1, 0, 0], "radius": 0.12})"},
    {"CapsuleCollider", R"({"center": [0, 1, 0], "radius": 0.3, "height": 1.8, "direction": 2})"},
    {"PlaneCollider", R"({"isTrigger": true, "center": [0, 0.5, 0]})"},
    {"CharacterJoint",
     R"({"anchor": [0, 0.5, 0], "axis": [0, 1, 0], "swingAxis": [0, 0, 1], "lowTwistLimit": -30,
         "highTwistLimit": 10, "swing1Limit": 25, "swing2Limit": 15, "enableProjection": true,
         "projectionDistance": 0.05, "enableCollision": true, "autoConfigureConnectedAnchor": false,
         "connectedAnchor": [1, 2, 3]})"},
    {"HingeJoint", R"({"axis": [0, 0, 1], "useLimits": true, "minLimit": -15, "maxLimit": 60})"},
};

class PhysicsContentTest : public EngineTest {
 protected:
  // One object per case, each with its component.
  void LoadCases() {
    Json objects = Json::array();
    for (const Case& c : kCases)
      objects.push_back({{"name", c.type}, {"components", {{{"type", c.type}, {"fields", Json::parse(c.fields)}}}}});
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadSceneText(Json{{"objects", objects}}.dump(), errors));
    for (const auto& e : errors) ADD_FAILURE() << e;
  }
};

TEST_F(PhysicsContentTest, EachComponentLoadsItsSettingsAndWritesThemBack) {
  LoadCases();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    GameObject* go = GameObject::Find(c.type);
    ASSERT_NE(go, nullptr);
    Component* comp = nullptr;
    for (Component* k : go->GetComponents<Component>())
      if (k->TypeName() == std::string_view(c.type)) comp = k;
    ASSERT_NE(comp, nullptr);
    EXPECT_TRUE(JsonNear(Json::parse(c.fields), Json::parse(JsonUtility::ToJson(*comp)), c.type, kEnumValues));
  }
  EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(PhysicsContentTest, LoadedSettingsTakeEffectInTheWorld) {
  std::vector<std::string> errors;
  ASSERT_TRUE(LoadSceneText(R"({"objects": [
    {"name": "Ball", "transform": {"localPosition": [0, 5, 0]}, "components": [
      {"type": "Rigidbody", "fields": {"useGravity": false}},
      {"type": "SphereCollider", "fields": {"radius": 0.25}}]},
    {"name": "Zone", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 4, 4]}}]}
  ]})",
                            errors));
  auto* zone = GameObject::Find("Zone")->GetComponent<BoxCollider>();
  auto* ball = GameObject::Find("Ball")->GetComponent<SphereCollider>();
  // The box's size is the loaded one: a point 1.5 units out is inside it (a unit box would not hold it).
  EXPECT_FLOAT_EQ(glm::length(zone->ClosestPoint(Vector3(1.5f, 0, 0)) - Vector3(1.5f, 0, 0)), 0);
  EXPECT_FLOAT_EQ(ball->ClosestPoint(Vector3(0, 10, 0)).y, 5.25f);
  ASSERT_EQ(ball->AttachedRigidbody(), ball->GetGameObject().GetComponent<Rigidbody>());
  // No gravity: the ball stays where it was placed.
  Step(30);
  EXPECT_NEAR(ball->GetTransform().Position().y, 5.0f, 1e-4f);
}

TEST_F(PhysicsContentTest, AnOutOfRangeSettingInAFileIsNamedWhenTheObjectWakes) {
  struct Bad {
    const char* type;
    const char* fields;
    const char* fragment;  // the setting named in the log
    const char* field;     // read back after the fix
    double fixed;
  };
  const Bad cases[] = {
      {"Rigidbody", R"({"mass": -2})", "mass", "mass", 1.0},
      {"SphereCollider", R"({"radius": 0})", "radius", "radius", 0.5},
      {"CapsuleCollider", R"({"height": -3})", "height", "height", 3.0},
      {"CharacterJoint", R"({"swing1Limit": 200})", "swing1Limit", "swing1Limit", 40.0},
      {"HingeJoint", R"({"minLimit": -300})", "minLimit", "minLimit", 0.0},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.type);
    log.Clear();
    std::vector<std::string> errors;
    const Json text = {
        {"objects", {{{"name", "Thing"}, {"components", {{{"type", b.type}, {"fields", Json::parse(b.fields)}}}}}}}};
    ASSERT_TRUE(LoadSceneText(text.dump(), errors));
    EXPECT_TRUE(log.Contains(LogType::Error, b.fragment));
    GameObject* go = GameObject::Find("Thing");
    ASSERT_NE(go, nullptr);
    Component* comp = go->GetComponents<Component>().back();
    EXPECT_NEAR(reflect::GetField(*comp, b.field).get<double>(), b.fixed, 1e-6);
    engine->DestroyImmediate(go);
  }
}

TEST_F(PhysicsContentTest, AWrongTypeIsALoadError) {
  std::vector<std::string> errors;
  EXPECT_FALSE(LoadSceneText(R"({"objects": [{"name": "Hoop", "components": [
      {"type": "CapsuleCollider", "fields": {"direction": "up"}}]}]})",
                             errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("direction"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace hr::test
