// The rendering components named in a scene file: every field loads as written and the JSON
// utility writes it back the same; a bad mesh name or material entry is a load error.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/assets/ContentLoader.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/JsonUtility.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "tests/common/JsonNear.h"
#include "tests/common/SceneText.h"
#include "tests/common/TestEngine.h"

namespace hr::test {
namespace {

// The enumeration values the cases name; the JSON utility writes enumerations as numbers.
const std::map<std::string, int> kEnumValues = {{"Overlay", 1}, {"Depth", 2}, {"Unlit", 1},
                                                {"Line", 2},    {"Local", 0}, {"Cone", 2}};

// The type string serves as component type, object name and failure trace. Objects are looked up
// by it, so two rows must not share a type.
struct Case {
  const char* type;
  const char* fields;  // every value differs from the type's default
};

// Each row is loaded and compared with what is written back. As no value equals its default, a
// field the loader ignores shows up as a difference. An enumeration given by name also needs an
// entry in kEnumValues, because it is written back as a number: "Overlay" returns as 1.
const Case kCases[] = {
    {"Camera",
     R"({"fieldOfView": 40, "nearClipPlane": 0.5, "farClipPlane": 200, "orthographic": true,
         "orthographicSize": 7.5, "depth": 2, "rect": [0.1, 0.2, 0.5, 0.6], "renderType": "Overlay",
         "clearFlags": "Depth", "backgroundColor": [0.2, 0.3, 0.4, 1], "cullingMask": 5})"},
    {"Light", R"({"color": [1, 0.5, 0.25, 1], "intensity": 1.5, "shadows": false})"},
    {"MeshRenderer",
     R"({"mesh": "Torus", "castShadows": false, "sortingOrder": 3,
         "material": {"name": "Court", "shader": "Unlit", "transparent": true,
                      "colors": {"_BaseColor": [1, 0, 0, 0.5], "_Color": [0, 1, 0, 1]},
                      "vectors": {"_PannerSpeed": [2, 0, 0, 0]}}})"},
    {"LineRenderer",
     R"({"useWorldSpace": true, "loop": true, "startWidth": 0.3, "endWidth": 0.05, "widthMultiplier": 2,
         "startColor": [1, 0, 0, 1], "endColor": [0, 0, 1, 0.5], "positions": [[0, 0, 0], [1, 2, 3]],
         "material": {"shader": "Line", "transparent": true}})"},
    {"TrailRenderer",
     R"({"time": 0.8, "minVertexDistance": 0.25, "startWidth": 0.4, "endWidth": 0.1,
         "startColor": [1, 1, 0, 1], "endColor": [0, 1, 1, 0.25], "emitting": false})"},
    {"ParticleSystem",
     R"({"duration": 2, "looping": true, "startLifetime": {"min": 0.5, "max": 1.5},
         "startSpeed": {"min": 4, "max": 6}, "startSize": {"min": 0.1, "max": 0.3}, "startColor": [1, 0.5, 0, 1],
         "gravityModifier": 0.5, "maxParticles": 64, "simulationSpace": "Local", "useUnscaledTime": true,
         "rateOverTime": 12, "bursts": [{"time": 0.25, "count": 7}], "shape": "Cone", "shapeRadius": 0.4,
         "coneAngle": 15, "sizeOverLifetimeStart": 0.5, "sizeOverLifetimeEnd": 2,
         "colorOverLifetimeStart": [1, 1, 1, 0.5], "colorOverLifetimeEnd": [0, 0, 0, 0]})"},
};

class RenderContentTest : public EngineTest {
 protected:
  // Compares the registered type name, so the test can handle every row through Component without
  // knowing the C++ type. Returns null when nothing matches.
  static Component* ComponentNamed(GameObject& go, std::string_view type) {
    for (Component* c : go.GetComponents<Component>())
      if (c->TypeName() == type) return c;
    return nullptr;
  }
};

TEST_F(RenderContentTest, EachComponentLoadsItsFieldsAndWritesThemBack) {
  Json objects = Json::array();
  // Builds one scene holding one object per row, so all the component types go through a single
  // load.
  for (const Case& c : kCases)
    objects.push_back({{"name", c.type}, {"components", {{{"type", c.type}, {"fields", Json::parse(c.fields)}}}}});
  std::vector<std::string> errors;
  ASSERT_TRUE(LoadSceneText(Json{{"objects", objects}}.dump(), errors));
  // A load that returns true may still have left messages, and each of them fails the test here.
  for (const auto& e : errors) ADD_FAILURE() << e;

  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    GameObject* go = GameObject::Find(c.type);
    ASSERT_NE(go, nullptr);
    Component* comp = ComponentNamed(*go, c.type);
    ASSERT_NE(comp, nullptr);
    // Parsed again so that the comparison is between values. Key order and number formatting in
    // the text then do not matter.
    const Json written = Json::parse(JsonUtility::ToJson(*comp));
    EXPECT_TRUE(JsonNear(Json::parse(c.fields), written, c.type, kEnumValues));
  }

  // The typed values behind the text: the shared primitive mesh and a material the frame can draw.
  auto* mr = GameObject::Find("MeshRenderer")->GetComponent<MeshRenderer>();
  // Pointer equality: a mesh named in a scene resolves to the same shared primitive that code
  // gets, not to a fresh copy.
  EXPECT_EQ(mr->GetMesh(), GetPrimitiveMesh(PrimitiveType::Torus));
  ASSERT_NE(mr->DrawMaterial(), nullptr);
  EXPECT_EQ(mr->DrawMaterial()->Shader(), ShaderKind::Unlit);
  // The row sets this as the vector [2, 0, 0, 0]. Reading it as a float gives the first component.
  EXPECT_FLOAT_EQ(mr->DrawMaterial()->GetFloat("_PannerSpeed"), 2);
  // Neither the load, the writing back nor DrawMaterial may give the renderer its own copy of the
  // material.
  EXPECT_FALSE(mr->HasMaterialInstance());
  auto* line = GameObject::Find("LineRenderer")->GetComponent<LineRenderer>();
  EXPECT_EQ(line->PositionCount(), 2);
  auto* camera = GameObject::Find("Camera")->GetComponent<Camera>();
  EXPECT_EQ(camera->renderType, Camera::RenderType::Overlay);
}

// The file lists refs 2, 1 and 2 for camera 1. The first 2 is kept, 1 is the camera itself and the
// last 2 is a repeat, so one entry remains, and the load still succeeds. Object 1 also refers to
// object 2 before it appears, so references cannot be resolved while reading in order.
TEST_F(RenderContentTest, ACameraStackNamesOverlayCamerasOnceAndNeverItself) {
  std::vector<std::string> errors;
  ASSERT_TRUE(LoadSceneText(R"({"objects": [
    {"id": 1, "name": "Main", "components": [{"type": "Camera", "fields": {"cameraStack": [{"ref": 2}, {"ref": 1}, {"ref": 2}]}}]},
    {"id": 2, "name": "UI", "components": [{"type": "Camera", "fields": {"renderType": "Overlay"}}]}
  ]})",
                            errors));
  auto* main = GameObject::Find("Main")->GetComponent<Camera>();
  auto* ui = GameObject::Find("UI")->GetComponent<Camera>();
  ASSERT_EQ(main->CameraStack().size(), 1u);
  EXPECT_EQ(main->CameraStack()[0].Get(), ui);
  // A copy of the pair stacks the copied overlay.
  GameObject& pair = GameObject::Create("Pair");
  // Both cameras go under one parent so that a single Instantiate copies them together. That is
  // what lets the copied reference point inside the copy.
  main->GetTransform().SetParent(&pair.GetTransform(), false);
  ui->GetTransform().SetParent(&pair.GetTransform(), false);
  GameObject* copy = Instantiate(pair);
  ASSERT_NE(copy, nullptr);
  // Searched from the copy's own transform, because the originals have the same names and a global
  // search could return them.
  auto* copiedMain = copy->GetTransform().Find("Main")->GetGameObject().GetComponent<Camera>();
  auto* copiedUi = copy->GetTransform().Find("UI")->GetGameObject().GetComponent<Camera>();
  ASSERT_EQ(copiedMain->CameraStack().size(), 1u);
  // The reference must have been redirected to the new overlay. Still pointing at ui would tie the
  // copy to the original pair.
  EXPECT_EQ(copiedMain->CameraStack()[0].Get(), copiedUi);
}

TEST_F(RenderContentTest, ACopyKeepsTheMeshAndSharesTheMaterial) {
  std::vector<std::string> errors;
  // The colour is given as a hex string here, a second accepted form beside the number arrays used
  // in kCases.
  ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Ball", "components": [{"type": "MeshRenderer", "fields": {
      "mesh": "Sphere", "material": {"colors": {"_BaseColor": "#FF8000"}}}}]}]})",
                            errors));
  auto* original = GameObject::Find("Ball")->GetComponent<MeshRenderer>();
  GameObject* copy = Instantiate(original->GetGameObject());
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<MeshRenderer>();
  EXPECT_EQ(copied->GetMesh(), GetPrimitiveMesh(PrimitiveType::Sphere));
  // Compares the pointers, so an equal but separate material would fail.
  EXPECT_EQ(copied->SharedMaterial(), original->SharedMaterial());
}

TEST_F(RenderContentTest, BadValuesAreErrorsNamingTheField) {
  // The fragment is text the error must contain, enough to lead an author to the wrong value.
  struct Bad {
    const char* fields;
    const char* fragment;
  };
  // Covers an unknown mesh name, a number where a name belongs, a string that is no colour, an
  // array where an object keyed by property is expected, and an unknown shader. Each row holds one
  // mistake, which the count below relies on.
  const Bad cases[] = {
      {R"({"mesh": "Cub"})", "unknown mesh \"Cub\""},
      {R"({"mesh": 3})", "mesh"},
      {R"({"material": {"colors": {"_BaseColor": "orange"}}})", "_BaseColor"},
      {R"({"material": {"colors": [1, 0, 0]}})", "colors"},
      {R"({"material": {"shader": "Glossy"}})", "shader"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.fields);
    std::vector<std::string> errors;
    // The row's fields are spliced into a complete scene, so they must be a full JSON object with
    // its own braces.
    const std::string text = std::string(R"({"objects": [{"name": "Thing", "components": [{"type": "MeshRenderer",
        "fields": )") + b.fields +
                             "}]}]}";
    EXPECT_FALSE(LoadSceneText(text, errors));
    // One mistake gives exactly one message. This must be an ASSERT, since errors[0] is read next
    // and would be out of range on an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(b.fragment), std::string::npos) << errors[0];
    // The message also names the object, which the fields alone would not reveal in a large scene.
    EXPECT_NE(errors[0].find("Thing"), std::string::npos) << errors[0];
  }
}

}  // namespace
}  // namespace hr::test
