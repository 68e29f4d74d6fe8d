#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/core/EGlobal.h"
#include "game/level/BallContacts.h"
#include "game/level/Spinner.h"
#include "tests/common/ExpectNear.h"
#include "tests/game/level/LevelFixture.h"

namespace leveltest {
namespace {

using hr::test::ExpectNear;
using Result = ShootResult::Result;

// Stand-ins for the level's defenders and blockers: they count what the ball asks of them.
struct DefenderStandIn : DefenderBase {
  int jumps = 0;
  void Jump() override { ++jumps; }
};
// Keeps the ball and collider of the last call, so a test can check which collider stopped the
// ball as well as how often.
struct BlockerStandIn : BlockerBase {
  int blocks = 0;
  Ball* ball = nullptr;
  hr::Collider* collider = nullptr;
  void Block(Ball& b, hr::Collider& c) override {
    ++blocks;
    ball = &b;
    collider = &c;
  }
};

// One ball is already loaded when a test begins, so it can be changed through lastBall before it
// is fired.
class BallTest : public LevelTest {
 protected:
  BallTest() {
    EventDispatcher::Bind(EGlobal::CameraBlockShake, EventDispatcher::Action([this] { ++blockShakes; }));
    shooter = &MakeShooter();
    shooter->PrepareBall();
  }
  // Fires the loaded ball along the shooter's path to `to` at 10 units a second, expecting a score.
  Ball& Fire(Vector3 to) {
    auto path = shooter->GetShootingPath(shooter->shootStartPoint(), to);
    auto s = std::make_shared<Shot>(0, path);
    float length = 0;
    // Adds up the path's segments, so the duration gives the same speed whatever the target: a
    // path of 7 units is flown in 0.7 s.
    for (size_t i = 1; i < path.size(); ++i) length += glm::length(path[i] - path[i - 1]);
    s->duration = length / 10;
    shot = s;
    Ball* ball = shooter->Shoot(s, false);
    // An ASSERT cannot be used here, because it returns without a value and this method has to
    // return a ball.
    EXPECT_NE(ball, nullptr);
    // Added before the flight starts, because a flight that cannot be flown ends inside
    // PlayTrajectory itself. A null shot is recorded as None.
    ball->OnShotEnd.Add([this](ShotPtr p) { ended.push_back(p ? p->result.result : Result::None); });
    ball->PlayTrajectory(Result::Score);
    return *ball;
  }

  Shooter* shooter = nullptr;
  ShotPtr shot;
  std::vector<Result> ended;
  int blockShakes = 0;
};

TEST_F(BallTest, AScriptedFlightThatScoresEndsAtTheTargetOnce) {
  // The count runs on for the whole process, so only the difference from this start value is
  // checked.
  const int impacts = hr::Haptics::ImpactCount();
  Ball& ball = Fire({0, 3, 6});
  Vector3 endedAt(0.0f);
  // The position is taken inside the event, because physics takes over when the flight ends and
  // the ball has moved on by the time the steps return.
  ball.OnShotEnd.Add([&](ShotPtr) { endedAt = ball.GetTransform().Position(); });
  Step();
  EXPECT_TRUE(ball.isInShotTrajectory);
  EXPECT_FALSE(ball.isInPhysicBasedTrajectory);
  EXPECT_TRUE(ball.body->IsKinematic());
  StepFor(shot->duration);
  ASSERT_EQ(ended, std::vector<Result>{Result::Score});
  EXPECT_EQ(shot->result.result, Result::Score);
  EXPECT_FALSE(ball.isInShotTrajectory);
  EXPECT_TRUE(ball.OnShotEnd.Empty()) << "emptied after it was raised";
  ExpectNear(endedAt, {0, 3, 6}, 1e-3f);
  // The body is kinematic while the path drives it and is given back to physics at the end, or the
  // ball would hang at the target.
  EXPECT_FALSE(ball.body->IsKinematic());
  EXPECT_TRUE(ball.body->UseGravity());
  EXPECT_EQ(hr::Haptics::ImpactCount(), impacts + 1);
  EXPECT_EQ(blockShakes, 0);
  // Pushed down through the net.
  StepFor(0.1f);
  EXPECT_LT(ball.body->Velocity().y, -1.0f);
  ExpectNear(ball.GetTransform().LocalScale(), Vector3(1.0f), 1e-4f);
}

TEST_F(BallTest, ABlockedFlightEndsAsBlockOnceAndNeverScoresLater) {
  // A defender's zone, then its blocker, across the path.
  auto& zone = Box({-2, 0, 1.5f}, {2, 5, 2}, kOther, true);
  auto& defender = zone.GetGameObject().AddComponent<DefenderStandIn>();
  // The component sits on the parent and the collider on a child, so the ball has to find the
  // blocker from the collider it touched, up through the hierarchy.
  hr::GameObject& blockerRoot = hr::GameObject::Create("Blocker");
  auto& blocker = blockerRoot.AddComponent<BlockerStandIn>();
  auto& arms = Box({-2, 0, 3}, {2, 6, 3.3f}, kOther, true);
  arms.GetTransform().SetParent(&blockerRoot.GetTransform(), true);
  const int impacts = hr::Haptics::ImpactCount();
  Ball& ball = Fire({0, 3, 6});
  // Runs a second past the planned end, so a score still pending from the stopped flight would
  // show up as a second entry.
  StepFor(shot->duration + 1);
  EXPECT_EQ(defender.jumps, 1);
  ASSERT_EQ(ended, std::vector<Result>{Result::Block});
  EXPECT_EQ(shot->result.result, Result::Block);
  EXPECT_EQ(blockShakes, 1);
  EXPECT_EQ(hr::Haptics::ImpactCount(), impacts + 1) << "a block is felt, once";
  EXPECT_EQ(blocker.blocks, 1);
  EXPECT_EQ(blocker.ball, &ball);
  EXPECT_EQ(blocker.collider, &arms);
  EXPECT_FALSE(ball.isInShotTrajectory);
  EXPECT_LT(ball.GetTransform().Position().z, 4) << "the scripted movement stopped at the blocker";
  // This ball has no renderer, so the block is also shown to work when there is nothing to flash.
  EXPECT_EQ(ball.rnd.Get(), nullptr);
}

TEST_F(BallTest, ABlockFlashesTheBallBackToItsOwnColourAndBurstsWhereItWasBlocked) {
  // The loaded ball is set up before it is fired. The check after Fire confirms that this same
  // ball was shot.
  Ball& held = *shooter->lastBall;
  auto& mesh = held.GetGameObject().AddComponent<hr::MeshRenderer>(hr::PrimitiveType::Sphere);
  const hr::Color orange(1.0f, 0.478f, 0.102f, 1);
  const auto shared = hr::MakeMaterial("Ball", orange);
  mesh.SetSharedMaterial(shared);
  held.rnd = &mesh;
  held.blockedDuration = 0.1f;
  auto fx = Template(R"({"root": {"name": "BlockFx", "components": [{"type": "ParticleSystem",
      "fields": {"bursts": [{"time": 0, "count": 5}]}}]}})");
  held.blockFxPrefab = fx.get();
  hr::GameObject& blockerRoot = hr::GameObject::Create("Blocker");
  blockerRoot.AddComponent<BlockerStandIn>();
  Box({-2, 0, 3}, {2, 6, 3.3f}, kOther, true).GetTransform().SetParent(&blockerRoot.GetTransform(), true);
  Ball& ball = Fire({0, 3, 6});
  ASSERT_EQ(&ball, &held);
  Vector3 blockedAt(0.0f);
  ball.OnShotEnd.Add([&](ShotPtr) { blockedAt = ball.GetTransform().Position(); });
  // Stops on the frame of the block, so the colour is read before it starts to fade and the later
  // times count from there.
  for (int i = 0; i < 120 && ended.empty(); ++i) Step();
  ASSERT_EQ(ended, std::vector<Result>{Result::Block});
  EXPECT_EQ(mesh.Material().GetColor("_BaseColor"), held.blockedColor);
  EXPECT_EQ(shared->GetColor("_BaseColor"), orange) << "other balls keep their colour";
  const auto* pool = Spawnery::PoolOf(*fx);
  ASSERT_NE(pool, nullptr);
  // Exactly one copy in use: the block spawned a single burst.
  ASSERT_EQ(pool->inUse.size(), 1u);
  hr::GameObject* burst = pool->inUse.front().Get();
  ExpectNear(burst->GetTransform().Position(), blockedAt, 1e-4f);
  EXPECT_TRUE(burst->GetComponent<hr::ParticleSystem>()->IsPlaying());
  StepFor(0.15f);
  EXPECT_EQ(mesh.Material().GetColor("_BaseColor"), held.blockedColor) << "held for 0.2 s";
  StepFor(0.2f);
  EXPECT_EQ(mesh.Material().GetColor("_BaseColor"), orange) << "then faded back to the ball's own colour";
  // 0.15 + 0.2 + 1.2 s puts this check 1.55 s after the block, just past the burst's 1.5 s.
  StepFor(1.2f);
  EXPECT_FALSE(burst->ActiveSelf()) << "the burst is back in the pool 1.5 s after the block";
}

TEST_F(BallTest, AFallingBallAfterItsFlightIsNotBlockedOrEndedAgain) {
  Ball& ball = Fire({0, 3, 6});
  // The flight has to be over before the blocker is added. The ball is then above it, near height
  // 3 against a top of 2.8, and falls into it.
  StepFor(shot->duration);
  ASSERT_EQ(ended.size(), 1u);
  // It falls through a blocker onto the ground: neither reacts.
  auto& blocker = Box({-2, 0, 5}, {2, 2.8f, 7}, kOther, true).GetGameObject().AddComponent<BlockerStandIn>();
  Box({-10, -1, -10}, {10, 0, 20}, kGround);
  StepFor(2);
  EXPECT_EQ(blocker.blocks, 0);
  EXPECT_EQ(ended.size(), 1u);
  EXPECT_EQ(shot->result.result, Result::Score);
  EXPECT_EQ(blockShakes, 0);
  // And a direct BlockShot outside a flight changes nothing.
  ball.BlockShot();
  EXPECT_EQ(shot->result.result, Result::Score);
  EXPECT_EQ(blockShakes, 0);
}

// A floor's layer and whether touching it ends a physics flight.
struct LayerCase {
  int layer;
  bool ends;
};

TEST_F(BallTest, APhysicsFlightEndsOnTheGroundOrAnObstacleOnly) {
  const LayerCase cases[] = {{kGround, true}, {kObstacle, true}, {kOther, false}};
  for (const LayerCase& c : cases) {
    ended.clear();
    auto& floor = Box({-10, -1, -10}, {10, 0, 20}, c.layer);
    // The path is empty because this flight is launched by a vector and then left to physics.
    Ball* ball = shooter->Shoot(std::make_shared<Shot>(0, std::vector<Vector3>{}), false);
    ASSERT_NE(ball, nullptr);
    ball->OnShotEnd.Add([this](ShotPtr p) { ended.push_back(p ? p->result.result : Result::None); });
    ball->PlayTrajectory(Vector3(0, 2, 3), Result::Miss);
    EXPECT_TRUE(ball->isInPhysicBasedTrajectory);
    EXPECT_EQ(ball->shot->result.result, Result::Miss) << "set at launch";
    StepFor(1.5f);
    if (c.ends) {
      EXPECT_EQ(ended, std::vector<Result>{Result::Miss}) << c.layer;
      EXPECT_FALSE(ball->isInShotTrajectory) << c.layer;
    } else {
      EXPECT_TRUE(ended.empty()) << c.layer;
      EXPECT_TRUE(ball->isInPhysicBasedTrajectory) << c.layer;
    }
    // Removed at once, so the next case's floor does not share its place with this one.
    hr::DestroyImmediate(&floor.GetGameObject());
    StepFor(0.6f);  // the next ball
  }
}

TEST_F(BallTest, AFlightThatCannotBeFlownIsReportedAndEndsAtOnce) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One bad coordinate is enough: the first point is valid and only the second one's height is not
  // a number.
  Ball* ball = shooter->Shoot(std::make_shared<Shot>(0, std::vector<Vector3>{{0, 1.5f, 0}, {0, nan, 3}}), false);
  ASSERT_NE(ball, nullptr);
  ball->OnShotEnd.Add([this](ShotPtr p) { ended.push_back(p->result.result); });
  const Vector3 before = ball->GetTransform().Position();
  ball->PlayTrajectory(Result::Score);
  // No frame has been stepped, so the end was raised within the call. A caller waiting for it is
  // not left hanging, and the result stays the one asked for.
  EXPECT_EQ(ended, std::vector<Result>{Result::Score});
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "not a finite number"));
  EXPECT_EQ(ball->GetTransform().Position(), before);
  Step(3);
  EXPECT_TRUE(std::isfinite(ball->GetTransform().Position().y));
  StepFor(0.5f);
  Ball* next = shooter->Shoot(std::make_shared<Shot>(1, std::vector<Vector3>{}), false);
  ASSERT_NE(next, nullptr);
  // The same check for a physics launch: the bad vector must not reach the body, where it would
  // spoil the ball's position.
  next->PlayTrajectory(Vector3(nan, 0, 0), Result::Miss);
  EXPECT_TRUE(std::isfinite(next->body->Velocity().x));
  EXPECT_FALSE(next->isInShotTrajectory);
}

TEST_F(BallTest, ABallSpawnedAgainFromThePoolStartsAfresh) {
  Ball& ball = Fire({0, 3, 6});
  ball.scorePoints = 7;
  StepFor(shot->duration);
  // The flight's end emptied the event, so a handler is added again. Only then does the later
  // check prove that spawning clears it.
  ball.OnShotEnd.Add([](ShotPtr) {});
  // The shooter lets go of its ball before the fired one goes back to the pool.
  shooter->ClearCurrentBall();
  Spawnery::Destroy(&ball);
  // The pool hands its copies out oldest first: the reloaded ball, then this one.
  shooter->PrepareBall();
  shooter->PrepareBall();
  ASSERT_EQ(shooter->lastBall.Get(), &ball);
  EXPECT_EQ(ball.scorePoints, 1);
  EXPECT_TRUE(ball.OnShotEnd.Empty());
  EXPECT_TRUE(ball.body->IsKinematic());
  EXPECT_FALSE(ball.body->UseGravity());
  EXPECT_FALSE(ball.isInShotTrajectory);
  // A ball that has flown is at full scale, so 0.8 shows that loading set the size again.
  ExpectNear(ball.GetTransform().LocalScale(), Vector3(0.8f));
}

}  // namespace
}  // namespace leveltest
