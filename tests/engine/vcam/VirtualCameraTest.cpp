// Virtual camera kinds: the pose each one produces from its targets and children.
#include "engine/vcam/VirtualCamera.h"

#include "engine/vcam/CameraBrain.h"
#include "tests/common/ExpectNear.h"
#include "tests/common/TestEngine.h"

namespace hr::test {

// Most of these tests need no brain: a step updates the cameras and the pose is read from State().
class VirtualCameraTest : public EngineTest {
 protected:
  Transform& Target(Vector3 pos) {
    Transform& t = GameObject::Create("Target").GetTransform();
    t.SetPosition(pos);
    return t;
  }
  // The parent is set before the component is added, so a child camera sits under its manager from
  // the moment it exists.
  template <class T>
  T& Make(const char* name = "VCam", Transform* parent = nullptr) {
    auto& go = GameObject::Create(name);
    if (parent) go.GetTransform().SetParent(parent, false);
    return go.AddComponent<T>();
  }
  void StepQuarter(int n = 1) { Step(n, 0.25f); }
};

// A yaw of 90 degrees turns the offset (0, 2, -10) into (-10, 2, 0). Added to the player at x 5,
// this gives (-5, 2, 0) for the locked camera, while the world-space one ignores the turn and
// stays at z -10.
TEST_F(VirtualCameraTest, FollowsWithItsOffsetInWorldOrTargetSpace) {
  Transform& player = Target({5, 0, 0});
  player.SetRotation(Quat::Euler(0, 90, 0));
  auto& world = Make<VirtualCamera>();
  world.SetFollow(&player);
  world.followOffset = {0, 2, -10};
  auto& locked = Make<VirtualCamera>();
  locked.SetFollow(&player);
  locked.followOffset = {0, 2, -10};
  locked.bindingMode = VirtualCamera::BindingMode::LockToTarget;
  StepQuarter();
  ExpectNear(world.State().position, {5, 2, -10});
  ExpectNear(locked.State().position, {-5, 2, 0});  // behind the turned player
  EXPECT_LT(Quat::Angle(locked.State().rotation, player.Rotation()), 0.01f);
  ExpectNear(world.GetTransform().Position(), {5, 2, -10});  // its transform shows the pose
}

TEST_F(VirtualCameraTest, DampingClosesMostOfTheGapInItsTime) {
  Transform& player = Target({0, 0, 0});
  auto& v = Make<VirtualCamera>();
  v.SetFollow(&player);
  v.followOffset = {0, 0, 0};
  // The damping is given per axis in seconds; zero means the camera arrives in the same update.
  v.followDamping = {1, 0, 1};
  // There is no earlier pose to damp from on the first update. This step uses it up, so the later
  // move of the player is what gets damped.
  StepQuarter();  // the first update snaps
  player.SetPosition({10, 10, 0});
  StepQuarter();
  EXPECT_GT(v.State().position.x, 0.5f);
  EXPECT_LT(v.State().position.x, 9.0f);
  EXPECT_FLOAT_EQ(v.State().position.y, 10);  // no damping on y
  StepQuarter(3);
  // Four quarters make up the full damping time of 1 s, after which 1% of the gap of 10 is left:
  // 10 - 0.1 = 9.9.
  EXPECT_NEAR(v.State().position.x, 9.9f, 0.01f);
}

TEST_F(VirtualCameraTest, LooksAtItsTargetPlusOffset) {
  Transform& ball = Target({0, 0, 10});
  auto& v = Make<VirtualCamera>();
  v.SetLookAt(&ball);
  // The point looked at is the ball plus the offset, (10, 0, 10). With no follow target the camera
  // stays at the origin, so that point is also the direction.
  v.lookAtOffset = {10, 0, 0};
  StepQuarter();
  const Vector3 fwd = v.State().rotation * Vec3::forward;
  ExpectNear(fwd, glm::normalize(Vector3(10, 0, 10)));
}

TEST_F(VirtualCameraTest, FreeLookOrbitsItsTarget) {
  Transform& player = Target({1, 0, 1});
  auto& f = Make<FreeLookCamera>();
  f.SetFollow(&player);
  f.xAxisValue = 90;
  f.yAxisValue = 0.5f;  // the middle orbit: height 2.5, radius 3
  StepQuarter();
  // At 90 degrees the camera sits 3 to the -x side of the player, so x is 1 - 3 = -2 and z stays
  // at 1. The way back to the player is then (3, -2.5, 0), which is the forward direction checked
  // below.
  ExpectNear(f.State().position, {1 - 3, 2.5f, 1});
  const Vector3 fwd = f.State().rotation * Vec3::forward;
  ExpectNear(fwd, glm::normalize(Vector3(3, -2.5f, 0)));
  // The top end of the y axis selects the highest orbit, whose height is 4.5.
  f.yAxisValue = 1;
  StepQuarter();
  EXPECT_NEAR(f.State().position.y, 4.5f, 1e-4f);
}

TEST_F(VirtualCameraTest, ClearShotShowsItsHighestPriorityChildAndHidesChildrenFromTheBrain) {
  auto& brainGo = GameObject::Create("Brain");
  auto& brain = brainGo.AddComponent<CameraBrain>();
  auto& shot = Make<ClearShotCamera>("ClearShot");
  // Far lower than both children. If the brain saw the children as well, it would pick one of them
  // instead of the manager.
  shot.priority = 1;
  auto& low = Make<VirtualCamera>("Low", &shot.GetTransform());
  low.priority = 100;  // a child: only its manager sees it
  low.GetTransform().SetPosition({1, 0, 0});
  auto& high = Make<VirtualCamera>("High", &shot.GetTransform());
  high.priority = 200;
  high.GetTransform().SetPosition({2, 0, 0});
  StepQuarter();
  EXPECT_EQ(brain.ActiveVirtualCamera(), &shot);
  EXPECT_EQ(shot.LiveChild(), &high);
  ExpectNear(brainGo.GetTransform().Position(), {2, 0, 0});
  // The shot changes with a blend of the manager's own.
  shot.defaultBlend = {BlendStyle::Linear, 1};
  // 300 now beats 200. Three steps are the switch frame and 0.5 s of the 1 s blend, halfway from x
  // 2 to x 1.
  low.priority = 300;
  StepQuarter(3);
  ExpectNear(shot.State().position, {1.5f, 0, 0});
}

TEST_F(VirtualCameraTest, MixingCameraWeighsItsChildren) {
  auto& mix = Make<MixingCamera>("Mix");
  auto& a = Make<VirtualCamera>("A", &mix.GetTransform());
  a.GetTransform().SetPosition({0, 0, 0});
  a.lens.fieldOfView = 40;
  auto& b = Make<VirtualCamera>("B", &mix.GetTransform());
  b.GetTransform().SetPosition({8, 0, 0});
  b.lens.fieldOfView = 80;
  // Weights pair with the children in order and are divided by their sum: x is (0 * 1 + 8 * 3) / 4
  // = 6 and the field of view (40 * 1 + 80 * 3) / 4 = 70. The child with the largest weight counts
  // as the live one.
  mix.weights = {1, 3};
  StepQuarter();
  ExpectNear(mix.State().position, {6, 0, 0});
  EXPECT_FLOAT_EQ(mix.State().lens.fieldOfView, 70);
  EXPECT_EQ(mix.LiveChild(), &b);
}

TEST_F(VirtualCameraTest, StateDrivenCameraFollowsTheAnimatorState) {
  auto& model = GameObject::Create("Model");
  auto& anim = model.AddComponent<Animator>(AnimatorController::Character());
  auto& sd = Make<StateDrivenCamera>("StateDriven");
  auto& idle = Make<VirtualCamera>("IdleCam", &sd.GetTransform());
  auto& move = Make<VirtualCamera>("MoveCam", &sd.GetTransform());
  sd.animatedTarget = &anim;
  // Each entry ties an animator state name to the child shown while that state is current.
  sd.instructions = {{"Idle", &idle}, {"Move", &move}};
  sd.defaultBlend = {BlendStyle::Cut, 0};
  StepQuarter();
  EXPECT_EQ(sd.LiveChild(), &idle);
  anim.SetFloat("moveSpeed", 1);
  // Two steps leave room for the animator to change state and for the camera to pick it up.
  StepQuarter(2);
  EXPECT_EQ(sd.LiveChild(), &move);
}

TEST_F(VirtualCameraTest, BlendListHoldsEachCameraThenBlendsToTheNext) {
  auto& list = Make<BlendListCamera>("List");
  auto& a = Make<VirtualCamera>("A", &list.GetTransform());
  a.GetTransform().SetPosition({0, 0, 0});
  auto& b = Make<VirtualCamera>("B", &list.GetTransform());
  b.GetTransform().SetPosition({4, 0, 0});
  // Each entry holds a camera, its hold time in seconds and the blend used to enter it. So a cuts
  // in and is held for 0.5 s, and b is entered over 1 s.
  list.instructions = {{&a, 0.5f, {BlendStyle::Cut, 0}}, {&b, 1, {BlendStyle::Linear, 1}}};
  StepQuarter(2);
  EXPECT_EQ(list.LiveChild(), &a);
  StepQuarter();  // hold over: the blend to b starts
  EXPECT_EQ(list.LiveChild(), &b);
  // Half of the 1 s blend from x 0 to x 4 gives 2. The four steps after that run past its end, and
  // the list stays on b.
  StepQuarter(2);
  ExpectNear(list.State().position, {2, 0, 0});
  StepQuarter(4);
  ExpectNear(list.State().position, {4, 0, 0});
}

}  // namespace hr::test
