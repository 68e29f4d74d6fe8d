// RagdollControl: animated limbs are kinematic triggers, a ragdoll's are solid bodies with gravity
// held by their joints; the nearest-limb look-ups and the directional push.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Json.h"
#include "engine/reflect/Reflect.h"
#include "game/level/RagdollControl.h"
#include "tests/common/TestEngine.h"

namespace hr::test {
namespace {

class RagdollTest : public EngineTest {
 protected:
  // A body with two arms jointed to it, under a model carrying the animator and the control.
  RagdollControl& Model(Vector3 at = {0, 5, 0}) {
    GameObject& model = GameObject::Create("Model");
    model.GetTransform().SetPosition(at);
    // The animator poses a rig of its own here, so the limbs' rest is exactly as placed.
    GameObject& rig = GameObject::Create("Rig");
    rig.GetTransform().SetParent(&model.GetTransform());
    animator = &rig.AddComponent<Animator>(AnimatorController::Character());
    GameObject& body = Limb(model, "Body", {0, 0, 0});
    for (float side : {-1.0f, 1.0f}) {
      GameObject& arm = Limb(model, side < 0 ? "ArmL" : "ArmR", {0.6f * side, 0.2f, 0});
      auto& j = arm.AddComponent<CharacterJoint>();
      j.SetConnectedBody(body.GetComponent<Rigidbody>());
      j.SetAnchor({-0.3f * side, 0, 0});
    }
    auto& ragdoll = model.AddComponent<RagdollControl>();
    ragdoll.anim = animator;
    return ragdoll;
  }
  static GameObject& Limb(GameObject& model, const char* name, Vector3 local) {
    GameObject& go = GameObject::Create(name);
    go.GetTransform().SetParent(&model.GetTransform());
    go.GetTransform().SetLocalPosition(local);
    go.AddComponent<Rigidbody>();
    go.AddComponent<CapsuleCollider>(CapsuleColliderSettings{.radius = 0.15f, .height = 0.6f, .direction = 0});
    return go;
  }
  Animator* animator = nullptr;
};

TEST_F(RagdollTest, SwitchesLimbsBetweenKinematicTriggersAndSolidBodiesWithGravity) {
  RagdollControl& ragdoll = Model();
  Step();  // Start collects the limbs and turns the ragdoll off
  ASSERT_EQ(ragdoll.LimbBodies().size(), 3u);
  ASSERT_EQ(ragdoll.LimbColliders().size(), 3u);
  struct Case {
    bool value, forceTrigger;
    bool trigger, kinematic, gravity, animated;
  };
  const Case cases[] = {
      {true, false, false, false, true, false},
      {false, false, true, true, false, true},
      {true, true, true, false, true, false},
      {false, true, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << ", forceTrigger " << c.forceTrigger);
    ragdoll.SetRagdollActive(c.value, c.forceTrigger);
    EXPECT_EQ(animator->Enabled(), c.animated);
    for (const auto& col : ragdoll.LimbColliders()) EXPECT_EQ(col->IsTrigger(), c.trigger);
    for (const auto& rb : ragdoll.LimbBodies()) {
      EXPECT_EQ(rb->IsKinematic(), c.kinematic);
      EXPECT_EQ(rb->UseGravity(), c.gravity);
    }
  }
}

TEST_F(RagdollTest, AnimatedLimbsHoldStillAndARagdollFallsInOnePiece) {
  RagdollControl& ragdoll = Model();
  Step(30);
  GameObject* body = GameObject::Find("Body");
  GameObject* arm = GameObject::Find("ArmR");
  EXPECT_NEAR(body->GetTransform().Position().y, 5.0f, 1e-4f);
  ragdoll.SetRagdollActive(true);
  Step(30);  // half a second of falling
  EXPECT_LT(body->GetTransform().Position().y, 4.0f);
  // The joint keeps the arm where it was placed on the body.
  EXPECT_NEAR(glm::distance(arm->GetTransform().Position(), body->GetTransform().Position()),
              glm::length(Vector3(0.6f, 0.2f, 0)), 0.01f);
}

TEST_F(RagdollTest, ClosestLimbBodyIsTheFirstOfEqualsAndNoneWithoutBodies) {
  RagdollControl& ragdoll = Model({0, 0, 0});
  Step();
  struct Case {
    Vector3 pos;
    const char* expected;
  };
  const Case cases[] = {
      {{0, 5, 0}, "ArmL"},  // ArmL and ArmR equally far (Body further): the first in the list
      {{0.5f, 0, 0}, "ArmR"},
      {{0, -1, 0}, "Body"},
  };
  for (const Case& c : cases) {
    Rigidbody* rb = ragdoll.GetClosestLimbBody(c.pos);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->GetGameObject().Name(), c.expected) << c.pos.x << " " << c.pos.y << " " << c.pos.z;
  }
  EXPECT_EQ(ragdoll.LimbBodies()[1]->GetGameObject().Name(), "ArmL");
  GameObject& empty = GameObject::Create("Empty");
  auto& none = empty.AddComponent<RagdollControl>();
  Step();
  EXPECT_EQ(none.GetClosestLimbBody({0, 0, 0}), nullptr);
  none.AddDirectionalForce({0, 0, 0}, {1, 0, 0});  // nothing to push: no error
  EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(RagdollTest, DirectionalForceGoesToTheNearLimbOrElseTheFirst) {
  RagdollControl& ragdoll = Model({0, 0, 0});
  Step();
  ragdoll.SetRagdollActive(true);
  for (const auto& rb : ragdoll.LimbBodies()) rb->SetUseGravity(false);
  ragdoll.AddDirectionalForce({5, 0, 0}, {0, 0, 50});    // ArmR is within 10 units
  ragdoll.AddDirectionalForce({0, 100, 0}, {0, 50, 0});  // nothing within 10: the first (Body)
  Step(1, 0.02f);
  auto vz = [](const char* n) { return GameObject::Find(n)->GetComponent<Rigidbody>()->Velocity().z; };
  auto vy = [](const char* n) { return GameObject::Find(n)->GetComponent<Rigidbody>()->Velocity().y; };
  EXPECT_GT(vz("ArmR"), 0.1f);
  EXPECT_GT(vy("Body"), 0.1f);
  EXPECT_LT(std::abs(vy("ArmR")), std::abs(vy("Body")));
  EXPECT_LT(std::abs(vz("Body")), vz("ArmR"));
}

TEST_F(RagdollTest, EditorEventsReachTheOperationsByName) {
  RagdollControl& ragdoll = Model();
  Step();
  reflect::Invoke(ragdoll, "SetRagdollActive", {true});
  EXPECT_TRUE(ragdoll.IsRagdollActive());
  reflect::Invoke(ragdoll, "EnableProjection", {true});
  for (CharacterJoint* j : ragdoll.GetGameObject().GetComponentsInChildren<CharacterJoint>())
    EXPECT_TRUE(j->EnableProjection());
  reflect::Invoke(ragdoll, "SetDrag", {2.5});
  for (const auto& rb : ragdoll.LimbBodies()) EXPECT_FLOAT_EQ(rb->Drag(), 2.5f);
}

}  // namespace
}  // namespace hr::test
