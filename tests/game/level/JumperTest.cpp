// Jumper: one bounce back onto the original local position, the end action on real time, the
// animator's "jump" trigger.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "game/level/Jumper.h"
#include "tests/common/TestEngine.h"

namespace hr::test {
namespace {

class JumperTest : public EngineTest {
 protected:
  JumperTest() {
    GameObject& root = GameObject::Create("Defender");
    GameObject& body = GameObject::Create("Body");
    body.GetTransform().SetParent(&root.GetTransform());
    body.GetTransform().SetLocalPosition({0, 1, 0});
    animator = &root.AddComponent<Animator>(AnimatorController::Character());
    animator->SetEnabled(false);  // it would pose the root; only its trigger is looked at
    jumper = &root.AddComponent<Jumper>();
    jumper->jumper = &body.GetTransform();
    jumper->anim = animator;
    jumper->jumpDuration = 1;
    jumper->jumpHeight = 2;
    jumper->Awake();
    part = &body.GetTransform();
  }
  Jumper* jumper;
  Animator* animator;
  Transform* part;
};

TEST_F(JumperTest, RisesOnceAndLandsOnTheOriginalPosition) {
  int ended = 0;
  jumper->Jump(0.5f, [&] { ++ended; });
  EXPECT_TRUE(animator->GetTrigger("jump"));
  float top = 0;
  for (int i = 0; i < 30; ++i) {
    Step(1, 1.0f / 60);
    top = std::max(top, part->LocalPosition().y);
  }
  EXPECT_NEAR(top, 3.0f, 0.1f);  // one rise of jumpHeight
  // A second jump from mid-air replaces the first and still lands where the part started.
  jumper->Jump(0, nullptr);
  Step(80, 1.0f / 60);
  EXPECT_EQ(part->LocalPosition(), Vector3(0, 1, 0));
  EXPECT_EQ(ended, 1);  // the first jump's end action is not cancelled by the second jump
}

TEST_F(JumperTest, TheEndActionRunsOnRealTime) {
  Time::SetTimeScale(0.25f);
  int ended = 0;
  jumper->Jump(1, [&] { ++ended; });
  Step(55, 1.0f / 60);
  EXPECT_EQ(ended, 0);
  Step(10, 1.0f / 60);
  EXPECT_EQ(ended, 1);  // about a real second, though only a quarter of game time has passed
}

TEST_F(JumperTest, WithoutAJumpingPartTheEndActionStillRuns) {
  jumper->jumper = nullptr;
  bool ended = false;
  jumper->Jump(0.2f, [&] { ended = true; });
  EXPECT_TRUE(log.Contains(LogType::Error, "jumper"));
  Step(20, 1.0f / 60);
  EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace hr::test
