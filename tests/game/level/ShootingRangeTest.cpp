// The shipped ball, basket and range content, played through the range's own component.
#include <gtest/gtest.h>

#include "engine/assets/AssetRoot.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "game/core/EGlobal.h"
#include "game/level/Basket.h"
#include "game/level/ShootingRange.h"
#include "game/trajectory/TrajectoryDisplay.h"
#include "tests/game/level/LevelFixture.h"

namespace leveltest {
namespace {

class ShootingRangeTest : public LevelTest {
 protected:
  // The asset root has to be set before the scene is requested. The load is asynchronous, so a few
  // steps pass before the range is looked up; the pointer stays null if the scene did not load,
  // which is why each test checks it first.
  ShootingRangeTest() {
    hr::Assets::SetRoot(hr::test::AssetsDir());
    EventDispatcher::Bind(EGlobal::CameraBlockShake, EventDispatcher::Action([this] { ++blockShakes; }));
    engine->Scenes().SetBuildList({"shooting-range"});
    engine->Scenes().LoadSceneAsync("shooting-range");
    Step(5);
    range = engine->FindObjectOfType<ShootingRange>();
  }
  // The root is shared by the whole process, so it is cleared for the tests that follow.
  ~ShootingRangeTest() override { hr::Assets::SetRoot({}); }
  ShootingRange* range = nullptr;
  int blockShakes = 0;
};

TEST_F(ShootingRangeTest, ShotsScoreWithTheirBallsAndTheDefenderBlocksTheFirst) {
  ASSERT_NE(range, nullptr) << "the scene loads";
  EXPECT_EQ(log.Count(hr::LogType::Error), 0) << (log.Lines().empty() ? "" : log.Lines().front().text);
  // Keeps the range from firing on its own, so that the loop's four Fire calls account for all the
  // shots.
  range->autoShootInterval = 0;
  Basket& basket = *range->basket;
  ASSERT_EQ(basket.scoreFx.size(), 2u);
  std::vector<ShotPtr> shots;
  std::vector<Ball*> balls;
  Vector3 blockedAt{0.0f};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(range->shooter->lastBall) << i;
    balls.push_back(range->shooter->lastBall.Get());
    shots.push_back(nullptr);
    ShotPtr* slot = &shots.back();
    Ball* ball = balls.back();
    balls.back()->OnShotEnd.Add([slot, ball, &blockedAt](ShotPtr s) {
      *slot = s;
      // Taken at the moment of the block, because the ball has moved on by the time the checks
      // run.
      if (s && s->result.result == ShootResult::Result::Block) blockedAt = ball->GetTransform().Position();
    });
    range->Fire();
    // Covers both the flight and the reload; the next turn of the loop expects a ball in the hand
    // again.
    StepFor(2.0f);
    if (i == 0) {
      // Pushed back towards the shooter and falling as a physics body.
      hr::Rigidbody& body = *ball->body;
      EXPECT_FALSE(body.IsKinematic());
      EXPECT_TRUE(body.UseGravity());
      // Shots fly towards larger z, so a smaller z than at the block means the ball travelled
      // back.
      EXPECT_LT(ball->GetTransform().Position().z, blockedAt.z - 0.5f);
      EXPECT_LT(ball->GetTransform().Position().y, blockedAt.y - 0.5f);
    }
  }
  using R = ShootResult::Result;
  ASSERT_TRUE(shots[0]);
  EXPECT_EQ(shots[0]->result.result, R::Block);  // aimed past the defender, which jumps and blocks it
  for (int i = 1; i < 4; ++i) {
    ASSERT_TRUE(shots[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(shots[static_cast<size_t>(i)]->result.result, R::Score) << i;
  }
  // One shake for the one blocked shot; the three scored ones add none.
  EXPECT_EQ(blockShakes, 1);
  // Every third ball is the bonus ball, worth two points.
  EXPECT_EQ(balls[0]->type, Ball::BallType::Default);
  EXPECT_EQ(balls[2]->type, Ball::BallType::Bonus);
  EXPECT_EQ(balls[2]->scorePoints, 2);
  EXPECT_EQ(balls[0]->scorePoints, 1);
}

TEST_F(ShootingRangeTest, TheArcIsTintedByWhetherItMeetsTheWallBehindTheBasket) {
  ASSERT_NE(range, nullptr);
  TrajectoryDisplay& arc = *range->arc;
  hr::LineRenderer& line = *arc.Line;
  EXPECT_GT(line.PositionCount(), 10);
  // Equal minimum and maximum pin the speed, so the arc holds still; the step then lets the range
  // redraw and tint it.
  range->arcSpeedMin = range->arcSpeedMax = 10;
  Step();
  EXPECT_EQ(arc.LastColliderMet(), range->arcWall);
  EXPECT_EQ(line.Material().GetColor("_Color"), range->arcHitColor);
  range->arcSpeedMin = range->arcSpeedMax = 6;
  Step();
  // Compared with the wall and not with null, since the slower arc may still meet something else
  // on its way, and only the wall counts as a hit.
  EXPECT_NE(arc.LastColliderMet(), range->arcWall);
  EXPECT_EQ(line.Material().GetColor("_Color"), range->arcMissColor);
}

}  // namespace
}  // namespace leveltest
