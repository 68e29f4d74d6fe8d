/*
 * Checks how a shooter builds a shot's path, loads a ball into the hand, fires it, reloads and
 * gives balls back to the pool. The tests take a shooter from MakeShooter, drive it through
 * PrepareBall, Shoot and ClearCurrentBall, and step the engine's time to reach the delayed reload
 * and the return to the pool. The outcome is read mostly from lastBall, which is empty while the
 * hand is, and from the captured log. Shoot works with an empty hand too, because it then loads a
 * ball itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "game/level/BallContacts.h"
#include "game/trajectory/Trajectory.h"
#include "tests/common/ExpectNear.h"
#include "tests/game/level/LevelFixture.h"

namespace leveltest {
namespace {

using hr::test::ExpectNear;

class ShooterTest : public LevelTest {};

struct PathCase {
  float angle;
  float height;  // expected arc height for a 10-unit path
  bool logged;   // a bad angle is reported
};

TEST_F(ShooterTest, TheShootingPathHasTenPointsRaisedByTheCurve) {
  const PathCase cases[] = {
      {45, Trajectory::GetMaxHeightFromRange(45, 10), false},
      {60, Trajectory::GetMaxHeightFromRange(60, 10), false},
      // No arc of that range: the path stays flat (and finite) and the angle is reported once.
      {0, 0, true},
      {120, 0, true},
  };
  for (const PathCase& c : cases) {
    Shooter& shooter = MakeShooter();
    shooter.shootAngle = c.angle;
    // Cleared after the shooter is made, so that the count below covers the two path calls of this
    // case alone.
    log.Clear();
    const Vector3 start(0, 0, 0), end(0, 0, 10);
    const auto path = shooter.GetShootingPath(start, end);
    // The repeated call must give the same points and must not report the bad angle a second time.
    const auto again = shooter.GetShootingPath(start, end);
    ASSERT_EQ(path.size(), 10u);
    EXPECT_EQ(path, again);
    for (int i = 0; i < 10; ++i) {
      // Ten points make nine intervals, so t is exactly 0 at the first point and 1 at the last; i
      // = 3 gives t = 1/3 and z = 3.33.
      const float t = static_cast<float>(i) / 9;
      ExpectNear(path[static_cast<size_t>(i)], {0, c.height * shooter.shootCurve.Evaluate(t), 10 * t}, 1e-5f);
      EXPECT_TRUE(std::isfinite(path[static_cast<size_t>(i)].y)) << c.angle;
    }
    ExpectNear(path.front(), start, 1e-6f);
    // The last point keeps the curve's value at 1, so a curve that does not come back to zero
    // leaves it above the target.
    ExpectNear(path.back(), end + Vector3(0, c.height * shooter.shootCurve.Evaluate(1), 0), 1e-6f);
    int reports = 0;
    for (const auto& l : log.Lines()) reports += l.text.find("gives no arc") != std::string::npos;
    EXPECT_EQ(reports, c.logged ? 1 : 0) << c.angle;
    if (c.logged) {
      EXPECT_TRUE(log.Contains("Character")) << "the message names the object";
    }
  }
  // The expected heights above come from this same function, so one value is pinned on its own: an
  // ideal 45-degree arc rises a quarter of its range, 2.5 for 10 units.
  EXPECT_GT(Trajectory::GetMaxHeightFromRange(45, 10), 2.4f);
}

TEST_F(ShooterTest, ABallIsLoadedIntoTheHandOfTheRequestedType) {
  Shooter& shooter = MakeShooter();
  shooter.PrepareBall();
  Ball* ball = shooter.lastBall.Get();
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->GetTransform().Parent(), shooter.shootOrigin.Get());
  ExpectNear(ball->GetTransform().Position(), {0, 1.5f, 0});
  EXPECT_EQ(ball->shooter.Get(), &shooter);
  EXPECT_EQ(ball->type, Ball::BallType::Default);
  EXPECT_EQ(ball->scorePoints, 1);
  ExpectNear(ball->GetTransform().LocalScale(), Vector3(0.8f));
  // In the hand the ball must follow its parent, so neither physics nor gravity may move it.
  EXPECT_TRUE(ball->body->IsKinematic());
  EXPECT_FALSE(ball->body->UseGravity());

  shooter.ClearCurrentBall();
  EXPECT_FALSE(shooter.lastBall);
  EXPECT_FALSE(ball->GetGameObject().ActiveSelf()) << "back in the pool";
  // The type is chosen while the hand is empty, and the next load takes it.
  shooter.SetBallToShoot(Ball::BallType::Bonus);
  shooter.PrepareBall();
  ASSERT_TRUE(shooter.lastBall);
  EXPECT_EQ(shooter.lastBall->type, Ball::BallType::Bonus);
  EXPECT_EQ(shooter.lastBall->scorePoints, 2);
}

TEST_F(ShooterTest, TheNextBallIsLoadedHalfASecondAfterAShot) {
  Shooter& shooter = MakeShooter();
  int shots = 0;
  shooter.OnShoot.Add([&] { ++shots; });
  shooter.PrepareBall();
  Ball* held = shooter.lastBall.Get();
  Ball* fired = shooter.Shoot(std::make_shared<Shot>(0, std::vector<Vector3>{}), false);
  EXPECT_EQ(fired, held);
  EXPECT_EQ(shots, 1);
  EXPECT_EQ(&fired->GetTransform().Parent()->GetGameObject(), &shooter.GetGameObject()) << "the root of the character";
  EXPECT_FALSE(shooter.lastBall);
  // The two steps, 0.45 s and then 0.55 s in total, close in on the half second from both sides.
  StepFor(0.45f);
  EXPECT_FALSE(shooter.lastBall);
  StepFor(0.1f);
  ASSERT_TRUE(shooter.lastBall);
  EXPECT_NE(shooter.lastBall.Get(), fired);
}

TEST_F(ShooterTest, AShotWhileReloadingLoadsAndFiresAtOnceAndKeepsOneBallInHand) {
  Shooter& shooter = MakeShooter();
  Ball* first = shooter.Shoot(std::make_shared<Shot>(0, std::vector<Vector3>{}), false);
  ASSERT_NE(first, nullptr) << "a shot with nothing loaded loads at once";
  // The first reload is due at 0.5 s; the second shot at 0.3 s moves it to 0.8 s. The checks at
  // 0.6 s and 0.85 s fall on either side of that.
  StepFor(0.3f);
  Ball* second = shooter.Shoot(std::make_shared<Shot>(1, std::vector<Vector3>{}), false);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // The first shot's reload was replaced by the second's: nothing is loaded 0.3 s later, one ball 0.5 s later.
  StepFor(0.3f);
  EXPECT_FALSE(shooter.lastBall);
  StepFor(0.25f);
  ASSERT_TRUE(shooter.lastBall);
  int inHand = 0;
  // Inactive children do not count as balls in the hand.
  for (hr::Transform* c : shooter.shootOrigin->Children()) inHand += c->GetGameObject().ActiveSelf();
  EXPECT_EQ(inHand, 1);
  // The last shot's clear stops a pending reload.
  shooter.Shoot(std::make_shared<Shot>(2, std::vector<Vector3>{}), false);
  shooter.ClearCurrentBall();
  StepFor(1);
  EXPECT_FALSE(shooter.lastBall);
}

TEST_F(ShooterTest, AFiredBallGoesBackToThePoolTwelveSecondsLater) {
  Shooter& shooter = MakeShooter();
  Ball* ball = shooter.Shoot(std::make_shared<Shot>(0, std::vector<Vector3>{}), false);
  ASSERT_NE(ball, nullptr);
  // Stops the reload; otherwise a newly loaded ball would still be in use when the pool is checked
  // at the end.
  shooter.ClearCurrentBall();
  StepFor(11.9f);
  EXPECT_TRUE(ball->GetGameObject().ActiveSelf());
  StepFor(0.2f);
  EXPECT_FALSE(ball->GetGameObject().ActiveSelf());
  const auto* pool = Spawnery::PoolOf(*defaultBall);
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(pool->inUse.empty());
}

TEST_F(ShooterTest, AShotWithJumpMakesTheCharacterJump) {
  struct JumperStandIn : JumperBase {
    int jumps = 0;
    // Starts at -1 so that a requested delay of 0 differs from no call at all.
    float delay = -1;
    void Jump(float d, std::function<void()>) override {
      ++jumps;
      delay = d;
    }
  };
  Shooter& shooter = MakeShooter();
  auto& jumper = shooter.GetGameObject().AddComponent<JumperStandIn>();
  shooter.jumper = &jumper;
  shooter.Shoot(std::make_shared<Shot>(0, std::vector<Vector3>{}), false);
  EXPECT_EQ(jumper.jumps, 0);
  shooter.Shoot(std::make_shared<Shot>(1, std::vector<Vector3>{}), true);
  EXPECT_EQ(jumper.jumps, 1);
  EXPECT_EQ(jumper.delay, 0);
}

TEST_F(ShooterTest, AMissingTemplateIsReportedAndNothingIsFired) {
  Shooter& shooter = MakeShooter();
  // The hand is still empty, so Shoot has to load a ball and finds no template for it.
  shooter.defaultballPrefab.Reset();
  EXPECT_EQ(shooter.Shoot(std::make_shared<Shot>(0, std::vector<Vector3>{}), false), nullptr);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "no default ball template"));
}

}  // namespace
}  // namespace leveltest
