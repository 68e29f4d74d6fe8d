// Defenders and blockers with real balls in flight: one jump per 2 s of blocking, no block through a
// collider that is off, the push away from the touched surface, the pooled effect and onBlock; and
// the shipped defender template.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/AssetRoot.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/ContentLoader.h"
#include "engine/assets/Instantiate.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/Ball.h"
#include "game/level/Blocker.h"
#include "game/level/Defender.h"
#include "game/level/Jumper.h"
#include "game/level/RagdollControl.h"
#include "tests/game/level/LevelFixture.h"
#include "toolkit/core/Spawnery.h"

namespace hr::test {
namespace {

using CorvaneTools::Spawnery::Spawnery;

class DefenderTest : public leveltest::LevelTest {
 protected:
  // A defender at the origin: a detection zone 4 wide and deep, 6 high; a block box 2 x 1 x 1 at
  // (0, 3, 0) on the jumping part.
  Defender& MakeDefender() {
    Engine::Batch batch(*engine);  // wakes once wired, as a loaded template does
    GameObject& root = GameObject::Create("Defender");
    root.AddComponent<BoxCollider>(BoxColliderSettings{.center = {0, 3, 0}, .size = {4, 6, 4}, .isTrigger = true});
    GameObject& model = GameObject::Create("Model");
    model.GetTransform().SetParent(&root.GetTransform());
    GameObject& block = GameObject::Create("Block");
    block.GetTransform().SetParent(&model.GetTransform());
    block.GetTransform().SetLocalPosition({0, 3, 0});
    auto& box = block.AddComponent<BoxCollider>(BoxColliderSettings{.size = {2, 1, 1}, .isTrigger = true});
    auto& blocker = block.AddComponent<Blocker>();
    blocker.mainCollider = &box;
    auto& jumper = root.AddComponent<Jumper>();
    jumper.jumper = &model.GetTransform();
    jumper.jumpDuration = 0.8f;
    jumper.jumpHeight = 0.5f;
    auto& defender = root.AddComponent<Defender>();
    defender.blocker = &blocker;
    defender.jumper = &jumper;
    return defender;
  }
  // A ball flying from `from` to `to` in `duration` seconds (scripted flight).
  Ball& Fly(Vector3 from, Vector3 to, float duration) {
    GameObject& go = GameObject::Create("Ball");
    go.GetTransform().SetPosition(from);
    go.AddComponent<Rigidbody>(RigidbodySettings{.mass = 0.6f, .useGravity = false, .isKinematic = true});
    go.AddComponent<SphereCollider>(SphereColliderSettings{.radius = 0.15f});
    auto& ball = go.AddComponent<Ball>();
    Step();
    ball.AffectShot(std::make_shared<Shot>(0, std::vector<Vector3>{from, to}));
    ball.PlayTrajectory({from, to}, duration, ShootResult::Result::Score);
    return ball;
  }
  static bool Solid(Defender& d) { return d.blocker->mainCollider->Enabled(); }
};

TEST_F(DefenderTest, TwoBallsOneSecondApartMakeOneJumpAndTwoSecondsOfBlocking) {
  Defender& defender = MakeDefender();
  Step();
  EXPECT_FALSE(Solid(defender));  // off from creation
  Transform& model = defender.jumper->jumper.Checked();
  // Low passes through the zone, under the block box: they trigger the jump but are not blocked.
  Ball& first = Fly({0, 0.5f, -6}, {0, 0.5f, 6}, 1.0f);
  Ball* second = nullptr;
  const float dt = 1.0f / 60;
  float clock = 0, solidFrom = -1, solidUntil = -1;
  int jumps = 0;
  bool wasSolid = false, wasUp = false;
  while (clock < 4) {
    Step(1, dt);
    clock += dt;
    const bool solid = Solid(defender);
    if (solid && !wasSolid) solidFrom = clock;
    if (!solid && wasSolid) solidUntil = clock;
    wasSolid = solid;
    const bool up = model.LocalPosition().y > 0.01f;
    jumps += up && !wasUp;
    wasUp = up;
    if (!second && solidFrom >= 0 && clock >= solidFrom + 1) second = &Fly({0, 0.5f, -6}, {0, 0.5f, 6}, 1.0f);
  }
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(jumps, 1);
  ASSERT_GT(solidFrom, 0.0f);
  EXPECT_NEAR(solidUntil - solidFrom, 2.0f, 2.5f * dt);  // from the first entry, not extended by the second
  EXPECT_FALSE(defender.isJumping);
  EXPECT_EQ(first.shot->result.result, ShootResult::Result::Score);
  EXPECT_EQ(second->shot->result.result, ShootResult::Result::Score);
}

// A shooting spot close to the defender puts the held ball inside its zone already: the flight then
// never enters the zone, and the defender must still jump for it (once).
TEST_F(DefenderTest, ABallLaunchedFromInsideTheZoneMakesTheDefenderJumpOnce) {
  Defender& defender = MakeDefender();
  Transform& model = defender.jumper->jumper.Checked();
  GameObject& go = GameObject::Create("Ball");
  go.GetTransform().SetPosition({0, 3, -1.5f});  // held in the zone, under no blocker
  go.AddComponent<Rigidbody>(RigidbodySettings{.mass = 0.6f, .useGravity = false, .isKinematic = true});
  go.AddComponent<SphereCollider>(SphereColliderSettings{.radius = 0.15f});
  auto& ball = go.AddComponent<Ball>();
  Step(30);
  EXPECT_FALSE(defender.isJumping) << "a ball held in the zone is not a shot";
  const std::vector<Vector3> path{{0, 3, -1.5f}, {0, 3.5f, 6}};
  ball.AffectShot(std::make_shared<Shot>(0, path));
  ball.PlayTrajectory(path, 1.0f, ShootResult::Result::Score);
  int jumps = 0;
  bool wasUp = false;
  for (int i = 0; i < 60 * 3; ++i) {
    Step();
    const bool up = model.LocalPosition().y > 0.01f;
    jumps += up && !wasUp;
    wasUp = up;
  }
  EXPECT_EQ(jumps, 1) << "the flight starting in the zone is met by one jump";
  EXPECT_EQ(ball.shot->result.result, ShootResult::Result::Block);
}

TEST_F(DefenderTest, ABlockerWhoseColliderIsOffDoesNotBlock) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "collider on" : "collider off");
    Defender& defender = MakeDefender();
    defender.GetGameObject().GetComponent<BoxCollider>()->SetEnabled(false);  // no detection: no jump
    Step();
    defender.blocker->SetActive(on);
    int blocks = 0;
    defender.blocker->onBlock.AddListener([&] { ++blocks; });
    Ball& ball = Fly({0, 3, -6}, {0, 3, 6}, 1.0f);  // straight through the block box
    Step(70);
    EXPECT_EQ(ball.shot->result.result, on ? ShootResult::Result::Block : ShootResult::Result::Score);
    EXPECT_EQ(blocks, on ? 1 : 0);
    engine->DestroyImmediate(&ball.GetGameObject());
    engine->DestroyImmediate(&defender.GetGameObject());
  }
}

TEST_F(DefenderTest, ThePushPointsAwayFromTheSurfaceAtTheNearestPoint) {
  GameObject& go = GameObject::Create("Box");
  go.GetTransform().SetPosition({0, 3, 0});
  auto& box = go.AddComponent<BoxCollider>(BoxColliderSettings{.size = {2, 2, 2}});
  Step();
  struct Case {
    Vector3 ball;
    Vector3 expected;
  };
  const Case cases[] = {
      {{0, 3, -4}, {0, 0, -1}},                       // in front of a face
      {{2, 5, 0}, glm::normalize(Vector3(1, 1, 0))},  // off an edge: from the edge, not the centre
      {{3, 3.5f, 0}, {1, 0, 0}},                      // beside a face, off its centre line
      {{0.5f, 3, 0}, {1, 0, 0}},                      // already inside: out from the centre
      {{0, 3, 0}, {0, 1, 0}},                         // at the very centre: up
  };
  for (const Case& c : cases) {
    const Vector3 d = BlockDirection(c.ball, box);
    EXPECT_NEAR(glm::distance(d, c.expected), 0.0f, 1e-4f) << c.ball.x << " " << c.ball.y << " " << c.ball.z;
  }
}

TEST_F(DefenderTest, ABlockedBallIsPushedAwayAndFallsAsAPhysicsBody) {
  Defender& defender = MakeDefender();
  Step();
  // The ball rises into the block box's front face.
  Ball& ball = Fly({0, 2.0f, -6}, {0, 3.6f, 6}, 1.0f);
  Step(60);
  ASSERT_EQ(ball.shot->result.result, ShootResult::Result::Block);
  Rigidbody& body = *ball.body;
  EXPECT_FALSE(body.IsKinematic());
  EXPECT_TRUE(body.UseGravity());
  const Vector3 v = body.Velocity();
  EXPECT_LT(v.z, -1.0f);  // pushed back the way it came
  const float y = ball.GetTransform().Position().y;
  Step(60);
  EXPECT_LT(ball.GetTransform().Position().y, y - 1.0f);  // and falling
  (void)defender;
}

TEST_F(DefenderTest, TheBlockEffectIsACopyReturnedToThePoolAfterTwoSeconds) {
  Defender& defender = MakeDefender();
  GameObject& fx = GameObject::Create("BlockFx");
  fx.GetTransform().SetPosition({0, 4, 0});
  auto& ps = fx.AddComponent<ParticleSystem>();
  fx.SetActive(false);
  defender.blocker->blockFxRef = &ps;
  Step();
  Ball& ball = Fly({0, 3, -6}, {0, 3, 6}, 1.0f);
  defender.blocker->SetActive(true);
  Step(50);
  ASSERT_EQ(ball.shot->result.result, ShootResult::Result::Block);
  const auto* pool = Spawnery::PoolOf(fx);
  ASSERT_NE(pool, nullptr);
  ASSERT_EQ(pool->inUse.size(), 1u);
  GameObject* copy = pool->inUse.front().Get();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->ActiveSelf());
  EXPECT_EQ(copy->GetTransform().Position(), Vector3(0, 4, 0));  // where the template is placed
  Step(130);
  EXPECT_TRUE(pool->inUse.empty());
  EXPECT_FALSE(copy->ActiveSelf());
}

// The shipped template: its parts are wired, its blocker starts off, a block makes it tumble, and
// from the ground it blocks no more.
TEST_F(DefenderTest, TheTemplateBlocksTumblesAndThenBlocksNoMore) {
  Assets::SetRoot(AssetsDir());
  InstallContentLoader(*engine);
  std::string error;
  Prefab* prefab = AssetStore::Current().LoadPrefab("prefabs/Defender", error);
  ASSERT_NE(prefab, nullptr) << error;
  GameObject* go = Instantiate(*prefab, Vector3(0, 0, 0), Quaternion(1, 0, 0, 0));
  ASSERT_NE(go, nullptr);
  Step();
  auto* defender = go->GetComponent<Defender>();
  ASSERT_NE(defender, nullptr);
  ASSERT_TRUE(defender->blocker);
  EXPECT_FALSE(defender->blocker->mainCollider->Enabled());
  auto* ragdoll = go->GetComponentInChildren<RagdollControl>();
  ASSERT_NE(ragdoll, nullptr);
  EXPECT_EQ(ragdoll->LimbBodies().size(), 4u);
  EXPECT_FALSE(ragdoll->IsRagdollActive());
  Ball& ball = Fly({0, 2.8f, -8}, {0, 2.8f, 8}, 1.0f);
  Step(60);
  EXPECT_EQ(ball.shot->result.result, ShootResult::Result::Block);
  EXPECT_TRUE(ragdoll->IsRagdollActive());

  // Fallen, it blocks nothing: neither through the box still up in the air from the jump it fell
  // in, nor with a jump of its own later.
  const Collider& box = *defender->blocker->mainCollider;
  const Vector3 inAir = box.GetTransform().Position();
  Ball& second = Fly(inAir + Vector3(0, 0, -1.5f), inAir + Vector3(0, 0, 1.5f), 0.2f);
  Step(30);
  EXPECT_EQ(second.shot->result.result, ShootResult::Result::Score) << "through the block box of the fall's jump";
  Step(150);
  Ball& third = Fly({0, 2.8f, -8}, {0, 2.8f, 8}, 1.0f);
  Step(90);
  EXPECT_EQ(third.shot->result.result, ShootResult::Result::Score) << "on the ground, it does not jump again";
  EXPECT_FALSE(defender->isJumping);
  EXPECT_FALSE(box.Enabled());
  EXPECT_EQ(log.Count(LogType::Error), 0);
}

}  // namespace
}  // namespace hr::test
