// Camera blends and shakes as content writes them: a managed camera's and the manager's default
// transition (inline or named), and shakes as named settings records (the shipped block shake).
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentLoader.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "tests/common/TestEngine.h"
#include "toolkit/camera/CameraManager.h"
#include "toolkit/camera/ManagedCamera.h"
#include "toolkit/camera/Shake.h"

namespace CorvaneTools::CameraManager::test {
namespace {

// Runs scenes and records from a temporary asset root through the real content loader. The
// manager's statics and the asset root are process-wide, so they are reset on both sides of each
// test.
class BlendShakeContentTest : public hr::test::EngineTest {
 protected:
  BlendShakeContentTest() {
    CameraManager::ResetStatics();
    hr::Assets::SetRoot(root.Path());
    hr::InstallContentLoader(*engine);
  }
  ~BlendShakeContentTest() override {
    // The engine goes first, so the scene's components are gone before the manager's statics are
    // reset. It cannot be left to the base class, whose destructor runs only after root has been
    // destroyed.
    engine.reset();
    CameraManager::ResetStatics();
    hr::Assets::SetRoot({});
  }
  // The record's name is the file name without .json, and that is how "asset" and LoadRecord refer
  // to it.
  void WriteResource(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(root.Path() / "resources");
    std::ofstream(root.Path() / "resources" / (name + ".json")) << text;
  }
  void Load(const char* text) {
    hr::Scene& scene = engine->Scenes().CreateScene("FromFile");
    std::vector<std::string> errors;
    {
      // The batch ends with this scope, before the errors are reported and before a test looks up
      // the loaded objects.
      hr::Engine::Batch batch(*engine);
      EXPECT_TRUE(hr::LoadSceneText(text, "test.json", scene, errors));
    }
    // Each problem becomes a failure of its own, so one run shows them all.
    for (const auto& e : errors) ADD_FAILURE() << e;
  }

  hr::test::TempDir root;
};

TEST_F(BlendShakeContentTest, DefaultTransitionsRoundTripInlineAndByName) {
  // Written before the scene loads, because the manager's transition there is only this name. The
  // managed camera gives its transition inline instead, and finds its virtual camera by the
  // component id "vc".
  WriteResource("SlowBlend",
                R"({"type": "CorvaneTools.CameraManager.Transition", "fields": {"duration": 2, "style": "EaseIn"}})");
  Load(R"({"objects": [
    {"name": "Rig", "components": [{"type": "CameraBrain"},
      {"type": "CameraManager", "fields": {"defaultTransition": {"asset": "SlowBlend"}}}]},
    {"id": 1, "name": "Follow", "components": [{"type": "VirtualCamera", "id": "vc"},
      {"type": "ManagedVirtualCamera", "fields": {"virtualCameraBase": {"ref": "vc"},
        "defaultTransition": {"duration": 1.5, "style": "Linear", "curve": [[0, 0], [1, 1]]}}}]}
  ]})");
  CameraManager* manager = CameraManager::Instance();
  ASSERT_NE(manager, nullptr);
  ASSERT_NE(manager->DefaultTransition(), nullptr);
  EXPECT_FLOAT_EQ(manager->DefaultTransition()->Duration(), 2);
  EXPECT_EQ(manager->DefaultTransition()->Style(), BlendStyle::EaseIn);
  // A transition that came from a named record is written back as the name, not spelled out as
  // fields.
  EXPECT_EQ(hr::reflect::GetField(*manager, "defaultTransition"), (hr::Json{{"asset", "SlowBlend"}}));
  // This compares pointers: loading the name again gives the very object the manager holds.
  EXPECT_EQ(hr::Resources::LoadRecord<Transition>("SlowBlend"), manager->DefaultTransition());

  auto* managed = hr::FindObjectOfType<ManagedVirtualCamera>();
  ASSERT_NE(managed, nullptr);
  ASSERT_NE(managed->DefaultTransition(), nullptr);
  EXPECT_FLOAT_EQ(managed->DefaultTransition()->Duration(), 1.5f);
  EXPECT_EQ(managed->DefaultTransition()->Style(), BlendStyle::Linear);
  EXPECT_EQ(managed->DefaultTransition()->Curve().Keys().size(), 2u);
  const hr::Json written = hr::reflect::GetField(*managed, "defaultTransition");
  // The written form is fuller than the one read: the style "Linear" comes out as its number, and
  // a curve key such as [1, 1] as four numbers, [1, 1, 0, 0].
  EXPECT_EQ(written, (hr::Json{{"duration", 1.5},
                               {"style", static_cast<int>(BlendStyle::Linear)},
                               {"curve", {{0, 0, 0, 0}, {1, 1, 0, 0}}}}));
  // What is written reads back as the same blend.
  std::string error;
  // The inline value replaces the named one on the manager, so a field can change from one form to
  // the other.
  ASSERT_TRUE(hr::reflect::SetField(*manager, "defaultTransition", written, &error)) << error;
  EXPECT_EQ(hr::reflect::GetField(*manager, "defaultTransition"), written);
}

TEST_F(BlendShakeContentTest, AShakeIsANamedSettingsRecord) {
  // The enums are given as numbers, the form the writer produces, so the same object serves as
  // input and as the expected output below.
  const hr::Json fields = {{"smooth", static_cast<int>(Shake::SmoothTypes::EaseInOut)},
                           {"noise", static_cast<int>(Shake::NoiseTypes::Sin)},
                           {"moveExtent", {0.1, 0.2, 0}},
                           {"rotateExtent", {1, 0, 2}},
                           {"speed", 20},
                           {"loop", false},
                           {"duration", 0.4}};
  WriteResource("Hit", hr::Json{{"type", "Shake"}, {"fields", fields}}.dump());
  std::shared_ptr<Shake> hit = hr::Resources::LoadRecord<Shake>("Hit");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->noise, Shake::NoiseTypes::Sin);
  EXPECT_FLOAT_EQ(hit->duration, 0.4f);
  hr::Json written;
  hr::reflect::WriteContext w;
  hr::reflect::WriteFields(*hr::reflect::Registry::Instance().Of<Shake>(), hit.get(), written, w);
  // Whole objects are compared, so a field that is missing or added in writing fails as well.
  EXPECT_EQ(written, fields);
  // Playing it plays a copy; the settings record stays as it was.
  std::shared_ptr<Shake> running = hit->Play();
  ASSERT_NE(running, nullptr);
  EXPECT_NE(running, hit);
  EXPECT_EQ(running->moveExtent, hit->moveExtent);
}

// The block shake ships as a settings record and loads as one.
TEST_F(BlendShakeContentTest, TheShippedBlockShakeLoads) {
  // Replaces the temporary root for this test only; the destructor clears the root again.
  hr::Assets::SetRoot(hr::test::AssetsDir());
  std::shared_ptr<Shake> block = hr::Resources::LoadRecord<Shake>("BlockShake");
  ASSERT_NE(block, nullptr);
  EXPECT_FALSE(block->loop);
  EXPECT_GT(block->duration, 0);
  // Lengths are never negative, so the sum is above zero as soon as the block moves or rotates at
  // all; either one is enough.
  EXPECT_GT(glm::length(block->moveExtent) + glm::length(block->rotateExtent), 0);
}

}  // namespace
}  // namespace CorvaneTools::CameraManager::test
