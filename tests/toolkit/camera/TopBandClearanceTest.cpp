// The picture slides down by the share of the height by which the screens' top band reaches past the
// clear line (a notch, a landscape window), and not at all where it ends above it.
#include "toolkit/camera/TopBandClearance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "tests/common/TestEngine.h"

namespace CorvaneTools::CameraManager {
namespace {

class TopBandClearanceTest : public hr::test::EngineTest {
 protected:
  ~TopBandClearanceTest() override {
    hr::Screen::SetSafeAreaInsets({});
    hr::Screen::SetSize(540, 960);
  }
};

TEST_F(TopBandClearanceTest, TheShiftIsHowFarTheBandReachesPastTheClearLine) {
  // 1080 x 1920, half width half height, a band of 380 reference units, the clear line at 0.25
  const auto& clearance = hr::GameObject::Create("Camera").AddComponent<TopBandClearance>();
  struct Case {
    const char* what;
    hr::Vector2 screen;
    float topInset;
    float shift;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"the reference screen", {1080, 1920}, 0, 0},
      {"the portrait window", {540, 960}, 0, 0},
      {"a notch of 132 pixels", {540, 960}, 132, (132 + 380 * 0.5f) / 960 - 0.25f},
      {"a landscape window", {960, 540}, 0, 380 * 0.5f / 540 - 0.25f},
      {"a tall phone: the band takes less", {1080, 2400}, 0, 0},
      {"no screen", {0, 0}, 0, 0},
      {"an inset that is not a number", {540, 960}, nan, 0},
      {"an inset past half the screen", {540, 960}, 900, 0.5f},
  };
  for (const Case& c : cases) EXPECT_NEAR(clearance.ShiftFor(c.screen, c.topInset), c.shift, 1e-4f) << c.what;
}

TEST_F(TopBandClearanceTest, TheCameraShowsThePointAheadThatMuchLower) {
  hr::Screen::SetSize(540, 960);
  hr::Screen::SetSafeAreaInsets({.top = 132});
  hr::GameObject& go = hr::GameObject::Create("Camera");
  auto& camera = go.AddComponent<hr::Camera>();
  go.AddComponent<TopBandClearance>();
  Step();
  const float shift = (132 + 190) / 960.0f - 0.25f;
  EXPECT_NEAR(camera.lensShift.y, shift, 1e-4f);
  // A point straight ahead sat mid-screen; now it sits that share of the height lower, and the
  // screen ray through it still finds it.
  const hr::Vector3 ahead = go.GetTransform().Position() + go.GetTransform().Forward() * 10.0f;
  const hr::Vector3 onScreen = camera.WorldToScreenPoint(ahead);
  EXPECT_NEAR(onScreen.x, 270, 0.5f);
  EXPECT_NEAR(onScreen.y, 480 - shift * 960, 0.5f);
  const auto ray = camera.ScreenPointToRay(onScreen);
  EXPECT_NEAR(glm::length(glm::cross(ray.direction, glm::normalize(ahead - ray.origin))), 0, 1e-3f);
}

}  // namespace
}  // namespace CorvaneTools::CameraManager
