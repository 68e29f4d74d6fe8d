// A component of a module that only content names validates and loads with no step beyond linking
// the module; the shipped content names only types the program has.
#include <fstream>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/ContentLoader.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "tests/common/TestEngine.h"

namespace hr {
namespace {

using test::EngineTest;

constexpr const char* kGaugeScene = R"({"objects": [
  {"id": 1, "name": "Dial", "components": [{"type": "Gauge", "fields": {"notches": 7, "needle": {"ref": 1, "path": "Needle"}}}],
   "children": [{"name": "Needle"}]}]})";

class ContentLinkingTest : public EngineTest {
 protected:
  ContentLinkingTest() { InstallContentLoader(*engine); }
};

TEST_F(ContentLinkingTest, AComponentOnlyContentNamesLoadsFromAScene) {
  ASSERT_NE(reflect::Registry::Instance().Find("ContentProbe.Gauge"), nullptr) << "the registration was linked out";

  Scene& scene = engine->Scenes().CreateScene("Probe");
  std::vector<std::string> errors;
  {
    Engine::Batch batch(*engine);
    ASSERT_TRUE(LoadSceneText(kGaugeScene, "scenes/Probe.json", scene, errors));
  }
  for (const auto& e : errors) ADD_FAILURE() << e;
  GameObject* dial = GameObject::Find("Dial");
  ASSERT_NE(dial, nullptr);
  Component* gauge = nullptr;
  for (Component* c : dial->GetComponents<Component>())
    if (std::string_view(c->TypeName()) == "Gauge") gauge = c;
  ASSERT_NE(gauge, nullptr) << "the component reads as the name its registration gives it";
  EXPECT_EQ(reflect::GetField(*gauge, "notches"), 7);
  EXPECT_EQ(reflect::GetField(*gauge, "needle"),
            reflect::ObjectArg(&dial->GetTransform().Find("Needle")->GetGameObject()));
}

TEST_F(ContentLinkingTest, AComponentOnlyContentNamesValidates) {
  test::TempDir root;
  std::filesystem::create_directories(root.Path() / "scenes");
  // A content folder is whole only with its resources folder, even an empty one.
  std::filesystem::create_directories(root.Path() / "resources");
  std::ofstream(root.Path() / "scenes" / "Probe.json") << kGaugeScene;
  EXPECT_EQ(ValidateAssets(root.Path()), std::vector<std::string>{});
}

// Every module is in this program (hr_all, as in hooprun): two registrations under one name, which
// linking each module whole makes visible, would be listed here.
TEST_F(ContentLinkingTest, EveryModuleRegistersWithoutClashes) {
  EXPECT_EQ(reflect::Registry::Instance().Problems(), std::vector<std::string>{});
}

TEST_F(ContentLinkingTest, ShippedContentNamesOnlyKnownTypes) {
  EXPECT_EQ(ValidateAssets(hr::test::AssetsDir()), std::vector<std::string>{});
}

}  // namespace
}  // namespace hr
