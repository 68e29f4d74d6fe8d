/*
 * Drives the camera demo with simulated taps and checks the cycle they make: the first tap blends
 * from one camera to the other, the second shakes the view, the third moves back. The waits
 * between taps let the blend and the shake run out, which the log line, the empty shake list and
 * the dropped view override confirm.
 */
#include "toolkit/camera/CameraDemo.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/InputSource.h"
#include "engine/render/Camera.h"
#include "tests/common/TestEngine.h"
#include "toolkit/camera/CameraManager.h"
#include "toolkit/camera/ManagedCamera.h"
#include "toolkit/input/TouchInputHandler.h"

namespace CorvaneTools::CameraManager::test {
namespace {

class CameraDemoTest : public hr::test::EngineTest {
 protected:
  void Tap() {
    auto& src = hr::InputSource::Of(*engine);
    // Press and release go into separate frames, so each is handled by a step of its own.
    src.PushDown(0, {270, 480});
    Step();
    src.PushUp(0, {270, 480});
    Step();
  }
};

TEST_F(CameraDemoTest, TapBlendsAndTheNextTapShakes) {
  hr::GameObject& camGo = hr::GameObject::Create("Main Camera");
  camGo.SetTag("MainCamera");
  auto& cam = camGo.AddComponent<hr::Camera>();
  auto* scene = engine->Scenes().GetActiveScene();
  ASSERT_NE(scene, nullptr);
  CameraDemo& demo = CameraDemo::AddTo(*scene);
  Step();
  ASSERT_TRUE(CameraManager::HasInstance());
  ManagedCamera* first = demo.Current();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetGameObject().Name(), "DemoCameraA");

  Tap();
  EXPECT_EQ(demo.Current()->GetGameObject().Name(), "DemoCameraB");
  EXPECT_TRUE(log.Contains("CameraDemo: blend to DemoCameraB"));
  Step(70);
  EXPECT_TRUE(log.Contains("CameraDemo: on DemoCameraB"));

  // The camera stays the same for this tap, so the effect shows in the shake list and the view
  // override.
  Tap();
  EXPECT_EQ(CameraManager::Shakes().size(), 1u);
  EXPECT_TRUE(cam.HasWorldToCameraOverride());
  Step(60);
  EXPECT_TRUE(CameraManager::Shakes().empty());
  EXPECT_FALSE(cam.HasWorldToCameraOverride());

  Tap();
  EXPECT_EQ(demo.Current()->GetGameObject().Name(), "DemoCameraA");
}

}  // namespace
}  // namespace CorvaneTools::CameraManager::test
