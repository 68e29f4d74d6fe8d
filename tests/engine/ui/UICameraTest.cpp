#include "engine/ui/UICamera.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "tests/common/TestEngine.h"

namespace hr {
namespace {

class UICameraTest : public test::EngineTest {
 protected:
  // A UI camera object; it wakes when the caller's batch closes.
  UICamera& MakeUiCamera(const char* name, bool main, bool withCamera = true) {
    GameObject& go = GameObject::Create(name);
    if (withCamera) go.AddComponent<Camera>().renderType = Camera::RenderType::Overlay;
    UICamera& ui = go.AddComponent<UICamera>();
    // Set before Awake, as a content file or a builder inside a batch would.
    ui.isMainUICamera = main;
    return ui;
  }
  UICamera& MakeInBatch(const char* name, bool main, bool withCamera = true) {
    Engine::Batch batch(*engine);
    return MakeUiCamera(name, main, withCamera);
  }
};

TEST_F(UICameraTest, TheFirstMainUiCameraToWakeWinsAndADestroyedOneLeavesThePlaceFree) {
  UICamera& notMain = MakeInBatch("Plain", false);
  EXPECT_EQ(UICamera::MainInstance(), nullptr);
  UICamera& first = MakeInBatch("First", true);
  UICamera& second = MakeInBatch("Second", true);
  EXPECT_EQ(UICamera::MainInstance(), &first);

  // Only waking claims the place: the second one does not take over when the first goes.
  DestroyImmediate(&first.GetGameObject());
  EXPECT_EQ(UICamera::MainInstance(), nullptr);
  UICamera& third = MakeInBatch("Third", true);
  EXPECT_EQ(UICamera::MainInstance(), &third);
  EXPECT_NE(UICamera::MainInstance(), &second);
  EXPECT_NE(UICamera::MainInstance(), &notMain);
}

TEST_F(UICameraTest, RegisteringAddsOnceAndUnregisteringRemoves) {
  Camera& base = GameObject::Create("Base").AddComponent<Camera>();
  UICamera& ui = MakeInBatch("UI", true);
  ASSERT_NE(ui.Cam(), nullptr);
  EXPECT_EQ(ui.Cam(), ui.GetGameObject().GetComponent<Camera>());

  ui.RegisterToCamera(base);
  ui.RegisterToCamera(base);
  ASSERT_EQ(base.CameraStack().size(), 1u);
  EXPECT_EQ(base.CameraStack()[0].Get(), ui.Cam());

  ui.UnregisterFromCamera(base);
  EXPECT_TRUE(base.CameraStack().empty());
  ui.UnregisterFromCamera(base);  // not there: nothing to do
  EXPECT_TRUE(base.CameraStack().empty());
}

TEST_F(UICameraTest, WithoutACameraRegistrationIsLoggedAndChangesNothing) {
  Camera& base = GameObject::Create("Base").AddComponent<Camera>();
  UICamera& ui = MakeInBatch("Bare", true, false);
  ui.RegisterToCamera(base);
  EXPECT_TRUE(base.CameraStack().empty());
  EXPECT_TRUE(log.Contains(LogType::Error, "UICamera.Cam: no Camera on"));
  // A camera added later is found.
  Camera& late = ui.GetGameObject().AddComponent<Camera>();
  ui.RegisterToCamera(base);
  ASSERT_EQ(base.CameraStack().size(), 1u);
  EXPECT_EQ(base.CameraStack()[0].Get(), &late);
}

}  // namespace
}  // namespace hr
