// Camera, blend and animator settings as content files set them: by field name, with enum names.
#include "engine/assets/AssetStore.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "engine/vcam/CameraBrain.h"
#include "tests/common/TestEngine.h"

namespace hr::test {

using Json = nlohmann::ordered_json;

class ContentFieldsTest : public EngineTest {};

TEST_F(ContentFieldsTest, VirtualCameraFieldsAndTargetsByName) {
  auto& target = GameObject::Create("Player");
  auto& cam = GameObject::Create("Cam").AddComponent<VirtualCamera>();
  std::string error;
  EXPECT_TRUE(reflect::SetField(cam, "priority", 7, &error)) << error;
  EXPECT_TRUE(reflect::SetField(cam, "bindingMode", "LockToTarget", &error)) << error;
  EXPECT_TRUE(reflect::SetField(cam, "followOffset", Json::array({0, 3, -8}), &error)) << error;
  // Only fieldOfView is named in the object, so the lens is merged member by member rather than
  // replaced.
  EXPECT_TRUE(reflect::SetField(cam, "lens", Json{{"fieldOfView", 40}}, &error)) << error;
  // An object reference travels as an ObjectArg around the pointer, and Follow() must return that
  // same transform.
  EXPECT_TRUE(reflect::SetField(cam, "follow", reflect::ObjectArg(&target.GetTransform()), &error)) << error;
  EXPECT_EQ(cam.priority, 7);
  EXPECT_EQ(cam.bindingMode, VirtualCamera::BindingMode::LockToTarget);
  EXPECT_EQ(cam.followOffset, Vector3(0, 3, -8));
  EXPECT_FLOAT_EQ(cam.lens.fieldOfView, 40);
  EXPECT_FLOAT_EQ(cam.lens.nearClipPlane, 0.3f);  // members not given keep their values
  EXPECT_EQ(cam.Follow(), &target.GetTransform());
  // The refused name must leave LockToTarget from the earlier call in place: a failed set writes
  // nothing.
  EXPECT_FALSE(reflect::SetField(cam, "bindingMode", "Sideways", &error));
  EXPECT_EQ(cam.bindingMode, VirtualCamera::BindingMode::LockToTarget);
}

TEST_F(ContentFieldsTest, BrainBlendWithStyleNameAndCurve) {
  auto& brain = GameObject::Create("Main Camera").AddComponent<CameraBrain>();
  // The curve is given as an array of pairs, here [0, 0] and [1, 1], and the style by its enum
  // name.
  const Json blend = {
      {"style", "Custom"}, {"time", 0.5}, {"customCurve", Json::array({Json::array({0, 0}), Json::array({1, 1})})}};
  std::string error;
  ASSERT_TRUE(reflect::SetField(brain, "defaultBlend", blend, &error)) << error;
  EXPECT_EQ(brain.defaultBlend.style, BlendStyle::Custom);
  EXPECT_FLOAT_EQ(brain.defaultBlend.time, 0.5f);
  EXPECT_FALSE(brain.defaultBlend.customCurve.Empty());
  // What is written reads back the same.
  const Json written = reflect::GetField(brain, "defaultBlend");
  // Clearing the blend first makes the second set restore everything from the written JSON; values
  // left over from the first set would otherwise let the checks below pass.
  brain.defaultBlend = {};
  ASSERT_TRUE(reflect::SetField(brain, "defaultBlend", written, &error)) << error;
  EXPECT_EQ(brain.defaultBlend.style, BlendStyle::Custom);
  // Compared with the curve itself, not with a fixed number, so the test does not depend on the
  // curve's shape between its two points. The blend's time of 0.5 does not scale the argument:
  // 0.25 reaches the curve as 0.25.
  EXPECT_FLOAT_EQ(brain.defaultBlend.Evaluate(0.25f), brain.defaultBlend.customCurve.Evaluate(0.25f));
  EXPECT_FLOAT_EQ(brain.defaultBlend.Evaluate(1), 1);
}

// The name is the controller file's, resources/Animators/<name>.json of the content folder.
TEST_F(ContentFieldsTest, AnimatorTakesAControllerByName) {
  // Comes before the field is set, because the controller name is looked up at that moment.
  InstallAssetHooks();
  auto& a = GameObject::Create("Model").AddComponent<Animator>();
  std::string error;
  ASSERT_TRUE(reflect::SetField(a, "controller", "Character", &error)) << error;
  EXPECT_TRUE(a.HasParameter("moveSpeed"));
  EXPECT_EQ(reflect::GetField(a, "controller"), "Character");
  // An unknown name is not a failed set: the call returns true, the error goes to the log and the
  // earlier Character controller is dropped, leaving null.
  EXPECT_TRUE(reflect::SetField(a, "controller", "Dancer", &error)) << "the field takes it; the name is logged";
  EXPECT_TRUE(log.Contains(LogType::Error, "no controller \"Dancer\""));
  EXPECT_EQ(a.Controller(), nullptr);
}

}  // namespace hr::test
