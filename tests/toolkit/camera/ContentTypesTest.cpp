// The camera and touch components named in a scene file: their fields load, copies keep them, and the
// touch settings record goes through the JSON utility and back.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/assets/ContentLoader.h"
#include "engine/assets/Instantiate.h"
#include "engine/reflect/JsonUtility.h"
#include "tests/common/SceneText.h"
#include "tests/common/TestEngine.h"
#include "toolkit/camera/CameraManager.h"
#include "toolkit/camera/ManagedCamera.h"
#include "toolkit/input/TouchInputHandler.h"

namespace CorvaneTools::CameraManager::test {
namespace {

using TouchInput::TouchInputHandler;

class ContentTypesTest : public hr::test::EngineTest {
 protected:
  void Load(const char* text) { hr::test::LoadSceneTextCleanly(text); }
};

TEST_F(ContentTypesTest, CameraAndTouchComponentsLoadFromASceneFile) {
  Load(R"({"objects": [
    {"name": "Rig", "components": [{"type": "CameraBrain"}, {"type": "CameraManager"}]},
    {"name": "Input", "components": [{"type": "TouchInputHandler", "fields": {
      "autoEnabledOnStart": true, "Settings": {"MaxSimultaneousTouch": 3, "swipeMinLength": 0.2}}}]},
    {"id": 1, "name": "Follow", "components": [
      {"type": "VirtualCamera", "id": "vc"},
      {"type": "ManagedVirtualCamera", "fields": {"stayActivate": true, "virtualCameraBase": {"ref": "vc"}}}]}
  ]})");
  ASSERT_NE(CameraManager::Instance(), nullptr);

  auto* managed = hr::FindObjectOfType<ManagedVirtualCamera>();
  ASSERT_NE(managed, nullptr);
  EXPECT_TRUE(managed->stayActivate);
  EXPECT_EQ(managed->VirtualCameraBase(), managed->GetGameObject().GetComponent<hr::VirtualCamera>());
  // A copy keeps the fields and points at its own virtual camera.
  hr::GameObject* copy = hr::Instantiate(managed->GetGameObject());
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->GetComponent<ManagedVirtualCamera>();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->stayActivate);
  EXPECT_EQ(copied->VirtualCameraBase(), copy->GetComponent<hr::VirtualCamera>());

  TouchInputHandler* handler = TouchInputHandler::INSTANCE();
  ASSERT_NE(handler, nullptr);
  EXPECT_TRUE(handler->IsInputActive());
  ASSERT_NE(handler->Settings, nullptr);
  EXPECT_EQ(handler->Settings->MaxSimultaneousTouch, 3);
  EXPECT_FLOAT_EQ(handler->Settings->swipeMinLength, 0.2f);
  EXPECT_FLOAT_EQ(handler->Settings->TapTreshold, TouchInput::TouchManagerSettings{}.TapTreshold);  // left out

  // Written and read back into another record; the text never changes the original in place.
  const std::string text = hr::JsonUtility::ToJson(*handler);
  auto& other = hr::GameObject::Create("Other").AddComponent<TouchInputHandler>();
  const auto before = other.Settings;
  ASSERT_TRUE(hr::JsonUtility::FromJsonOverwrite(text, other)) << text;
  EXPECT_EQ(other.Settings->MaxSimultaneousTouch, 3);
  EXPECT_EQ(before->MaxSimultaneousTouch, TouchInput::TouchManagerSettings{}.MaxSimultaneousTouch);
}

// Every kind of managed camera can be named in a file and keeps its fields.
TEST_F(ContentTypesTest, EveryManagedCameraKindLoadsFromASceneFile) {
  const char* kinds[] = {"ManagedCamera",       "ManagedVirtualCamera",     "ManagedFreeLook",       "ManagedClearShot",
                         "ManagedMixingCamera", "ManagedStateDrivenCamera", "ManagedBlendListCamera"};
  std::string objects;
  for (const char* kind : kinds)
    objects +=
        fmt::format(R"({}{{"name": "{}", "components": [{{"type": "{}", "fields": {{"stayActivate": true}}}}]}})",
                    objects.empty() ? "" : ",", kind, kind);
  Load(("{\"objects\": [" + objects + "]}").c_str());
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    hr::GameObject* go = hr::GameObject::Find(kind);
    ASSERT_NE(go, nullptr);
    auto* managed = go->GetComponent<ManagedCamera>();
    ASSERT_NE(managed, nullptr);
    EXPECT_STREQ(managed->TypeName(), kind);
    EXPECT_TRUE(managed->stayActivate);
  }
}

}  // namespace
}  // namespace CorvaneTools::CameraManager::test
