// Tweens of transforms (moves, rotations, scale, paths, jumps, shakes) and of colours.
#include "engine/tween/Tweens.h"
#include "tests/common/ExpectNear.h"
#include "tests/common/TestEngine.h"

namespace hr::test {

class TransformTweenTest : public EngineTest {
 protected:
  // Sets the world position, which equals the local one until a test gives the object a parent.
  Transform& Make(Vector3 pos = Vec3::zero) {
    Transform& t = GameObject::Create("Target").GetTransform();
    t.SetPosition(pos);
    return t;
  }
};

TEST_F(TransformTweenTest, MoveAndLocalMoveWorkInTheirOwnSpace) {
  Transform& parent = Make({10, 0, 0});
  Transform& child = Make();
  child.SetParent(&parent, false);
  // The target is in world space, so the parent's offset of 10 must be cancelled: the child ends
  // at local x = -10. The local move below leaves the offset in place and ends at world x = 10.
  Tweens::Move(child, {0, 0, 4}, 1).SetEase(Ease::Linear);
  Step(4, 0.25f);
  ExpectNear(child.Position(), {0, 0, 4});
  Tweens::LocalMove(child, {0, 2, 0}, 1).SetEase(Ease::Linear);
  Step(4, 0.25f);
  ExpectNear(child.Position(), {10, 2, 0});
}

TEST_F(TransformTweenTest, ShortestPathRotationNeverTurnsMoreThanHalfAWay) {
  Transform& t = Make();
  const Quaternion start = t.Rotation();
  Tweens::Rotate(t, Vector3{0, 270, 0}, 1, RotateMode::Fast).SetEase(Ease::Linear);
  float maxAngle = 0;
  for (int i = 0; i < 20; ++i) {
    Step(1, 0.05f);
    // Tracks the widest angle from the start over the whole turn. Going the long way would pass
    // through 180 degrees and push the maximum well beyond 90, although the final orientation is
    // the same.
    maxAngle = std::max(maxAngle, Quat::Angle(start, t.Rotation()));
  }
  EXPECT_NEAR(maxAngle, 90, 0.1f);  // -90 the short way, not +270
  EXPECT_LT(Quat::Angle(t.Rotation(), Quat::Euler(0, 270, 0)), 0.05f);
}

TEST_F(TransformTweenTest, ShortestPathHandlesOppositeQuaternionSigns) {
  Transform& t = Make();
  t.SetRotation(Quat::Euler(0, 170, 0));
  const Quaternion start = t.Rotation();
  // From 170 to -170 is 20 degrees the short way, so half time gives 10. Interpolating without
  // correcting the sign would take the 340 degree route and read 170.
  Tweens::Rotate(t, -Quat::Euler(0, -170, 0), 1).SetEase(Ease::Linear);  // same orientation, flipped sign
  Step(2, 0.25f);
  EXPECT_NEAR(Quat::Angle(start, t.Rotation()), 10, 0.05f);
}

TEST_F(TransformTweenTest, BeyondThreeSixtyModeMakesAFullSpin) {
  Transform& t = Make();
  t.SetLocalEulerAngles({0, 30, 0});
  // Euler angles are interpolated as plain numbers here, from 30 to 390. A shortest-path rotation
  // would not move at all, since both ends are the same orientation.
  Tweens::LocalRotate(t, Vector3{0, 390, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Step(2, 0.25f);
  EXPECT_NEAR(t.LocalEulerAngles().y, 210, 0.05f);  // half of the 360 turn
  Step(2, 0.25f);
  EXPECT_NEAR(t.LocalEulerAngles().y, 30, 0.05f);
}

TEST_F(TransformTweenTest, ScaleYoyoLoopsBetweenItsEnds) {
  Transform& t = Make();
  Tweens::Scale(t, 1.2f, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Step(4, 0.25f);
  ExpectNear(t.LocalScale(), Vector3(1.2f));
  // At 1.5 s the second loop is half way back from 1.2 to 1, which gives 1.1.
  Step(2, 0.25f);
  ExpectNear(t.LocalScale(), Vector3(1.1f));
  Step(2, 0.25f);
  ExpectNear(t.LocalScale(), Vector3(1));
}

TEST_F(TransformTweenTest, PathGoesThroughItsPointsFromTheCurrentPosition) {
  Transform& t = Make({0, 0, 0});
  // The object's position is the implied first point, so the list names only the points still to
  // come.
  const std::vector<Vector3> pts{{0, 3, 5}, {0, 1, 10}};
  Tweens::Path(t, pts, 1, 10).SetEase(Ease::Linear);
  float closest = 1e9f;
  for (int i = 0; i < 100; ++i) {
    Step(1, 0.01f);
    closest = std::min(closest, glm::length(t.Position() - pts[0]));
  }
  // A hundred float steps of 0.01 may add up to slightly less than 1, so one more makes sure the
  // tween has ended.
  Step(1, 0.01f);
  EXPECT_LT(closest, 0.15f);
  ExpectNear(t.Position(), pts[1]);
}

TEST_F(TransformTweenTest, JumpRisesByItsHeightAndEndsOnTheLocalTarget) {
  Transform& t = Make({0, 0, 0});
  // Height 2, one jump, one second: at half time the object is midway along x and at the top of
  // its arc.
  Tweens::LocalJump(t, {4, 0, 0}, 2, 1, 1);
  Step(2, 0.25f);
  ExpectNear(t.LocalPosition(), {2, 2, 0});
  Step(2, 0.25f);
  ExpectNear(t.LocalPosition(), {4, 0, 0});
}

TEST_F(TransformTweenTest, JumpBouncesTheGivenNumberOfTimes) {
  Transform& t = Make();
  // With no distance to cover, only the height changes. Two jumps in one second last 0.5 s each,
  // so the peaks fall at 0.25 s and 0.75 s with a landing between them.
  Tweens::LocalJump(t, Vec3::zero, 1, 2, 1);
  Step(1, 0.25f);
  EXPECT_NEAR(t.LocalPosition().y, 1, 1e-4f);
  Step(1, 0.25f);
  EXPECT_NEAR(t.LocalPosition().y, 0, 1e-4f);
  Step(1, 0.25f);
  EXPECT_NEAR(t.LocalPosition().y, 1, 1e-4f);
}

TEST_F(TransformTweenTest, ShakeStaysInsideItsRadiusAndPutsThePositionBack) {
  Transform& t = Make({1, 2, 3});
  Tweens::ShakePosition(t, 0.2f, 0.5f);
  bool moved = false;
  for (int i = 0; i < 10; ++i) {
    Step(1, 0.02f);
    const float d = glm::length(t.LocalPosition() - Vector3(1, 2, 3));
    EXPECT_LE(d, 0.5f + 1e-5f);
    // Remembers any real movement, because a shake that did nothing would also pass the radius
    // check.
    moved = moved || d > 1e-4f;
  }
  Step(1, 0.02f);
  EXPECT_TRUE(moved);
  // A tolerance of zero: the original position has to be restored exactly, or repeated shakes
  // would make the object drift.
  ExpectNear(t.LocalPosition(), {1, 2, 3}, 0);
  // Killed half way, it also goes back.
  Tween k = Tweens::ShakePosition(t, 1, 0.5f);
  Step(2, 0.02f);
  k.Kill();
  ExpectNear(t.LocalPosition(), {1, 2, 3}, 0);
}

TEST_F(TransformTweenTest, ColourAndFadeTweens) {
  Color c{1, 0, 0, 1};
  // Alpha takes part in a colour tween like the other channels, going from 1 to 0.
  Tweens::ColorTo([&] { return c; }, [&](const Color& v) { c = v; }, Color{0, 0, 1, 0}, 1).SetEase(Ease::Linear);
  Step(2, 0.25f);
  EXPECT_FLOAT_EQ(c.r, 0.5f);
  EXPECT_FLOAT_EQ(c.b, 0.5f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);

  Color img{0.2f, 0.4f, 0.6f, 1};
  Tweens::Fade([&] { return img; }, [&](const Color& v) { img = v; }, 0, 1).SetEase(Ease::Linear);
  Step(1, 0.25f);
  img.r = 0.9f;  // someone else tints it meanwhile: the fade keeps that
  Step(1, 0.25f);
  EXPECT_FLOAT_EQ(img.a, 0.5f);
  EXPECT_FLOAT_EQ(img.r, 0.9f);
}

TEST_F(TransformTweenTest, ValueTweenHandsEveryStepToItsCallback) {
  std::vector<float> seen;
  Tweens::Value(1.0f, 0.0f, 1.0f, [&](const float& v) { seen.push_back(v); }).SetEase(Ease::Linear);
  Step(4, 0.25f);
  // The starting value of 1 is not reported: the first call comes with the first step, and the
  // last one delivers the exact end value.
  EXPECT_EQ(seen, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f}));
}

}  // namespace hr::test
