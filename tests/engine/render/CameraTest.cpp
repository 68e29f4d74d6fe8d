// Camera projection and conversions: where points land on screen, round trips, overrides, the
// main-camera lookup and the overlay stack.
#include "engine/render/Camera.h"

#include <ostream>

#include "engine/platform/Screen.h"
#include "tests/common/ExpectNear.h"
#include "tests/common/TestEngine.h"

namespace hr::test {

// Pins the screen to a portrait 540 x 960, since the pixel expectations depend on it: the centre
// is (270, 480) and the aspect is 0.5625. The size is static state, so the destructor sets it
// again for whatever test runs next.
class CameraTest : public EngineTest {
 protected:
  CameraTest() { Screen::SetSize(540, 960); }
  ~CameraTest() override { Screen::SetSize(540, 960); }

  // Puts each camera on an object of its own and sets no tag, so a camera made here is not the
  // main one until a test tags it.
  Camera& MakeCamera(Vector3 pos = Vec3::zero, Quaternion rot = Quat::identity, std::string name = "Cam") {
    auto& go = GameObject::Create(std::move(name));
    go.GetTransform().SetPositionAndRotation(pos, rot);
    return go.AddComponent<Camera>();
  }
};

TEST_F(CameraTest, PointAheadLandsAtTheScreenCentreWithItsDistance) {
  Camera& cam = MakeCamera({1, 2, 3});
  const Vector3 s = cam.WorldToScreenPoint({1, 2, 13});
  // The point is 13 - 3 = 10 units ahead. The z result is that distance in world units, not a
  // depth between 0 and 1.
  ExpectNear(s, {270, 480, 10}, 1e-3f, "centre");
  // x right, y up on screen as in the world; behind the camera the distance is negative.
  EXPECT_GT(cam.WorldToScreenPoint({2, 2, 13}).x, 270);
  EXPECT_GT(cam.WorldToScreenPoint({1, 3, 13}).y, 480);
  // z = -7 lies 10 units behind a camera at z = 3, so the sign tells the two sides apart.
  EXPECT_NEAR(cam.WorldToScreenPoint({1, 2, -7}).z, -10, 1e-3f);
}

TEST_F(CameraTest, VerticalFieldOfViewMapsToTheScreenEdge) {
  Camera& cam = MakeCamera();
  cam.fieldOfView = 90;  // tan(45) = 1: at distance 10 the top edge is 10 units up
  EXPECT_NEAR(cam.WorldToViewportPoint({0, 10, 10}).y, 1.0f, 1e-4f);
  EXPECT_NEAR(cam.Aspect(), 540.0f / 960.0f, 1e-6f);
  // The field of view is vertical, so the horizontal half extent is scaled by the aspect: 10 *
  // 0.5625 = 5.625 units at distance 10 reaches the right edge, where viewport x is 1.
  EXPECT_NEAR(cam.WorldToViewportPoint({10 * cam.Aspect(), 0, 10}).x, 1.0f, 1e-4f);
}

TEST_F(CameraTest, TurnedCameraSeesAlongItsForward) {
  Camera& cam = MakeCamera({0, 0, 0}, Quat::Euler(0, 90, 0));  // looking along +x
  ExpectNear(cam.WorldToViewportPoint({5, 0, 0}), {0.5f, 0.5f, 5}, 1e-4f, "ahead");
}

// One row of the round trip test. The name becomes part of the test name, so it must be unique and
// use only letters, digits and underscores.
struct RoundTripCase {
  const char* name;
  bool orthographic;
  Rect viewport;
  Vector3 cameraPos;
  Vector3 cameraEuler;
  Vector3 world;
};
// GoogleTest finds this overload through the argument's namespace and prints the name instead of
// the raw bytes of the struct.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class CameraRoundTrip : public CameraTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(CameraRoundTrip, WorldToScreenAndBack) {
  const RoundTripCase& c = GetParam();
  Camera& cam = MakeCamera(c.cameraPos, Quat::Euler(c.cameraEuler));
  cam.orthographic = c.orthographic;
  cam.rect = c.viewport;
  const Vector3 screen = cam.WorldToScreenPoint(c.world);
  // Works because screen.z carries the distance. Without it a pixel would only fix a line through
  // the scene, not one point.
  ExpectNear(cam.ScreenToWorldPoint(screen), c.world, 2e-3f, "screen");
  const Vector3 viewport = cam.WorldToViewportPoint(c.world);
  ExpectNear(cam.ViewportToWorldPoint(viewport), c.world, 2e-3f, "viewport");
  ExpectNear(cam.ScreenToViewportPoint(cam.ViewportToScreenPoint(viewport)), viewport, 1e-4f, "pixels");
}

// The rows vary one difficulty each: a tilted view, a turned one, a viewport covering part of the
// screen, an orthographic camera looking straight down, and a point far to the side. The
// sub-rectangle starts at a quarter of the width and half the height, which is pixel (135, 480),
// so a conversion that forgets the viewport offset fails there.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraRoundTrip,
    ::testing::Values(RoundTripCase{"perspective", false, {0, 0, 1, 1}, {0, 5, -10}, {20, 0, 0}, {3, 1, 4}},
                      RoundTripCase{"perspective_turned", false, {0, 0, 1, 1}, {2, 1, 0}, {10, 135, 5}, {-6, 0, -5}},
                      RoundTripCase{
                          "perspective_subrect", false, {0.25f, 0.5f, 0.5f, 0.5f}, {0, 0, 0}, {0, 0, 0}, {1, -1, 30}},
                      RoundTripCase{"orthographic", true, {0, 0, 1, 1}, {0, 10, 0}, {90, 0, 0}, {2, 0, -3}},
                      RoundTripCase{"far_off_screen", false, {0, 0, 1, 1}, {0, 0, 0}, {0, 0, 0}, {40, 30, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, ViewOverrideMovesConversionsUntilReset) {
  Camera& cam = MakeCamera({0, 0, -10});
  const Vector3 p{0, 0, 0};
  const Vector3 normal = cam.WorldToScreenPoint(p);
  // The default view is the pose inverted with z flipped, so writing that back changes nothing.
  const Matrix4x4 same = glm::scale(Matrix4x4(1.0f), Vector3(1, 1, -1)) * cam.GetTransform().WorldToLocalMatrix();
  cam.SetWorldToCameraMatrix(same);
  ExpectNear(cam.WorldToScreenPoint(p), normal, 1e-3f, "same view");
  // A view shifted one unit to the right shows the point left of centre.
  cam.SetWorldToCameraMatrix(glm::translate(Matrix4x4(1.0f), Vector3(-1, 0, 0)) * same);
  EXPECT_TRUE(cam.HasWorldToCameraOverride());
  // The margin of 1 is in pixels, while the view moved by one world unit. It only has to be large
  // enough to rule out rounding.
  EXPECT_LT(cam.WorldToScreenPoint(p).x, normal.x - 1);
  // Dropping the override makes the camera follow its transform again, so the first result must
  // return.
  cam.ResetWorldToCameraMatrix();
  EXPECT_FALSE(cam.HasWorldToCameraOverride());
  ExpectNear(cam.WorldToScreenPoint(p), normal, 1e-3f, "after reset");
}

TEST_F(CameraTest, ScreenPointToRayStartsOnTheNearPlaneAndHitsThePoint) {
  Camera& cam = MakeCamera({0, 3, -8}, Quat::Euler(15, 0, 0));
  const Vector3 target{1, 0, 4};
  const auto ray = cam.ScreenPointToRay(cam.WorldToScreenPoint(target));
  // Projecting the origin back gives its distance along the view direction, which for a point on
  // the near plane is nearClipPlane.
  EXPECT_NEAR(cam.WorldToScreenPoint(ray.origin).z, cam.nearClipPlane, 1e-3f);
  const Vector3 toTarget = V3::Normalized(target - ray.origin);
  // The dot product of two unit vectors is 1 only when they point the same way, so the ray passes
  // through the target.
  EXPECT_NEAR(glm::dot(toTarget, ray.direction), 1.0f, 1e-5f);
}

// Sets up several possible divisions by zero together: no depth range between the planes, a zero
// field of view and a point at distance 0. Only finiteness is required, not a particular position.
TEST_F(CameraTest, DegenerateFieldsStillGiveFiniteResults) {
  Camera& cam = MakeCamera();
  cam.nearClipPlane = 0;
  cam.farClipPlane = 0;
  cam.fieldOfView = 0;
  const Vector3 s = cam.WorldToScreenPoint({0, 0, 0});  // on the camera plane itself
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z));
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  Camera& other = MakeCamera({}, Quat::identity, "Other");
  // A camera exists but carries no tag, and the lookup does not fall back to it.
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera& main = MakeCamera({}, Quat::identity, "Main");
  main.GetGameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), &main);
  main.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  // Disabling a camera removes it from the full list as well, not just from the main camera
  // lookup.
  EXPECT_EQ(Camera::AllCameras(), std::vector<Camera*>{&other});
  main.SetEnabled(true);
  DestroyImmediate(main.GetGameObject());
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, OverlayStackRefusesDuplicatesAndItself) {
  Camera& base = MakeCamera();
  Camera& ui = MakeCamera({}, Quat::identity, "UI");
  EXPECT_TRUE(base.AddToStack(ui));
  EXPECT_FALSE(base.AddToStack(ui));
  // Stacking a camera over itself is refused with a logged error and leaves the stack unchanged,
  // so only ui is counted below.
  EXPECT_FALSE(base.AddToStack(base));
  EXPECT_TRUE(log.Contains(LogType::Error, "cannot be stacked over itself"));
  ASSERT_EQ(base.CameraStack().size(), 1u);
  EXPECT_TRUE(base.RemoveFromStack(ui));
  EXPECT_FALSE(base.RemoveFromStack(ui));
  base.AddToStack(ui);
  DestroyImmediate(ui.GetGameObject());
  // Destroying the overlay does not shrink the stack. The entry stays and tests false, so code
  // walking the stack must check each one before use.
  EXPECT_FALSE(base.CameraStack().front());  // a destroyed overlay reads as none
}

}  // namespace hr::test
