/*
 * Checks ballistic arcs: the closed formulas for height, range and speed, the list of points cast
 * against colliders, and the display that draws it. A trajectory samples its height at equal steps
 * along the launcher's local z, casts the segments against the masked layers and ends at the first
 * hit. Points stay in the launcher's frame, while the end position and normal are in the world.
 * The fixtures set gravity, build boxes from corner pairs and create launchers; the display
 * fixture adds a line and a marker fed by the same arc.
 */
#include "game/trajectory/Trajectory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "game/trajectory/TrajectoryDisplay.h"
#include "tests/common/ExpectNear.h"
#include "tests/common/TestEngine.h"

namespace {

using hr::Vector3;
using hr::test::ExpectNear;

constexpr int kGround = 10, kObstacle = 11, kOther = 12;
// Bits 10 and 11 are set, so colliders on layer 12 do not stop an arc.
constexpr uint32_t kMask = (1u << kGround) | (1u << kObstacle);
const float kInf = std::numeric_limits<float>::infinity();

class TrajectoryTest : public hr::test::EngineTest {
 protected:
  // Gravity is engine-wide state. gtest builds a new fixture for each test, so a test that changes
  // gravity does not pass its value on to the next one here.
  TrajectoryTest() { hr::Physics::SetGravity({0, -9.81f, 0}); }

  // A box collider with its faces axis-aligned, from min to max corner.
  hr::BoxCollider& Box(Vector3 min, Vector3 max, int layer) {
    hr::GameObject& go = hr::GameObject::Create("Box");
    go.SetLayer(layer);
    // The transform holds the centre and the collider the full size: Ground() becomes centre (0,
    // -0.5, 25) and size (100, 1, 150).
    go.GetTransform().SetPosition((min + max) * 0.5f);
    return go.AddComponent<hr::BoxCollider>(hr::BoxColliderSettings{.size = max - min});
  }
  // Ground whose top is y = 0.
  hr::BoxCollider& Ground() { return Box({-50, -1, -50}, {50, 0, 100}, kGround); }

  // The rotation is left alone, so the arc runs along world +z and a local point becomes a world
  // point by adding the launch position. The component belongs to its game object, so the returned
  // reference is dead once that object is destroyed.
  Trajectory& Launcher(Vector3 at, float angle, float speed, float step = 0.2f) {
    hr::GameObject& go = hr::GameObject::Create("Launcher");
    go.GetTransform().SetPosition(at);
    auto& t = go.AddComponent<Trajectory>();
    t.Setup(angle, speed, step);
    t.mask = kMask;
    return t;
  }
};

// The closed forms, with gy = -9.81.
struct ClosedForm {
  const char* what;
  // Lambdas without captures convert to this plain pointer. The formula runs when the checking
  // loop calls it, with the gravity set at that moment.
  float (*f)();
  float expected;
  float tolerance;
};

TEST_F(TrajectoryTest, ClosedFormsGiveTheBallisticValues) {
  // At 45 degrees and speed 10 the height is x - 0.0981 x^2. Height 2 is crossed at x = 2.73 and
  // 7.46, and the farther one is expected. Height 2.6 lies above the apex of 2.548, so there is no
  // root and the answer is -1. Height -1 is reached at 11.11, beyond the level range of 10.194.
  // Whole turns such as 360 and -720 degrees must give infinity just as 0 does.
  const ClosedForm cases[] = {
      {"g", [] { return Trajectory::g(); }, 9.81f, 1e-6f},
      {"height at 2, 45 deg, speed 10", [] { return Trajectory::TrajectoryFunction(2, 45, 10); }, 2 - 0.3924f, 1e-5f},
      {"speed 0 returns its input", [] { return Trajectory::TrajectoryFunction(3.5f, 45, 0); }, 3.5f, 0},
      {"speed 0 at a negative x", [] { return Trajectory::TrajectoryFunction(-2, 10, 0); }, -2, 0},
      {"range, 45 deg, speed 10", [] { return Trajectory::GetRange(45, 10); }, 10.194f, 1e-3f},
      {"apex, 45 deg, speed 10", [] { return Trajectory::GetMaxHeight(45, 10); }, 2.548f, 1e-3f},
      {"init speed for 10 at 45 deg", [] { return Trajectory::GetInitSpeedFromRange(10, 45); }, 9.905f, 1e-3f},
      {"init speed at 0 deg", [] { return Trajectory::GetInitSpeedFromRange(10, 0); }, kInf, 0},
      {"init speed at 360 deg", [] { return Trajectory::GetInitSpeedFromRange(10, 360); }, kInf, 0},
      {"init speed at -720 deg", [] { return Trajectory::GetInitSpeedFromRange(10, -720); }, kInf, 0},
      {"apex of the 10-unit arc at 45 deg", [] { return Trajectory::GetMaxHeightFromRange(45, 10); }, 2.5f, 1e-3f},
      {"range at launch height is the range", [] { return Trajectory::GetRangeAt(0, 45, 10); }, 10.194f, 1e-3f},
      {"range at height 2 is the far root", [] { return Trajectory::GetRangeAt(2, 45, 10); }, 7.4612f, 1e-3f},
      {"range above the apex", [] { return Trajectory::GetRangeAt(2.6f, 45, 10); }, -1, 0},
      {"range below launch height", [] { return Trajectory::GetRangeAt(-1, 45, 10); }, 11.1111f, 1e-3f},
  };
  for (const ClosedForm& c : cases) {
    const float v = c.f();
    // Infinity minus infinity is NaN, which cannot be held against a tolerance, so infinite values
    // are compared for equality.
    if (std::isinf(c.expected))
      EXPECT_EQ(v, c.expected) << c.what;
    else
      EXPECT_NEAR(v, c.expected, c.tolerance) << c.what;
  }
  // Angles between 90 and 180 degrees have no speed for a range: NaN, as the function gives it.
  EXPECT_TRUE(std::isnan(Trajectory::GetInitSpeedFromRange(10, 120)));
  // The far root at height 2 really is at height 2.
  EXPECT_NEAR(Trajectory::TrajectoryFunction(Trajectory::GetRangeAt(2, 45, 10), 45, 10), 2, 1e-3f);
}

TEST_F(TrajectoryTest, TheClosedFormsFollowTheEngineGravity) {
  hr::Physics::SetGravity({0, -19.62f, 0});
  // Range goes with 1/g and launch speed with the square root of g, so doubled gravity halves the
  // first and raises the second from 9.905 to about 14.007.
  EXPECT_NEAR(Trajectory::GetRange(45, 10), 10.194f / 2, 1e-3f);
  EXPECT_NEAR(Trajectory::GetInitSpeedFromRange(10, 45), 9.905f * std::sqrt(2.0f), 1e-3f);
  // The instance forms use the component's own values.
  Trajectory& t = Launcher({0, 0, 0}, 45, 10);
  // Equality is exact here: the instance forms must give the very same float as the static ones,
  // not merely a close value.
  EXPECT_EQ(t.GetRange(), Trajectory::GetRange(45, 10));
  EXPECT_EQ(t.Evaluate(1.5f), Trajectory::TrajectoryFunction(1.5f, 45, 10));
  EXPECT_EQ(t.GetRangeAt(1), Trajectory::GetRangeAt(1, 45, 10));
  EXPECT_EQ(t.GetInitSpeedFromRange(7), Trajectory::GetInitSpeedFromRange(7, 45));
}

// The box on the unmasked layer does stand in the way: the arc enters it at local z = 1, about
// 2.57 above the world's zero, inside the box's height of -5 to 5. If the mask were ignored, the
// count would be far below 150.
TEST_F(TrajectoryTest, AnArcThatMeetsNothingHas150PointsEndingAlongItsLastSegment) {
  Trajectory& t = Launcher({1, 2, 3}, 30, 40, 0.2f);
  // A collider on a layer outside the mask does not stop it.
  Box({-5, -5, 4}, {5, 5, 5}, kOther);
  int count = 0;
  Vector3 finalPos, finalNormal;
  hr::Ref<hr::Collider> met;
  const auto points = t.GetTrajectory(met, count, finalPos, finalNormal);
  ASSERT_EQ(count, 150);
  EXPECT_EQ(points.size(), 150u);
  EXPECT_FALSE(met);
  ExpectNear(points[0], {0, 0, 0}, 0);
  EXPECT_NEAR(points[149].z, 149 * 0.2f, 1e-4f);
  EXPECT_NEAR(points[149].y, Trajectory::TrajectoryFunction(149 * 0.2f, 30, 40), 1e-4f);
  ExpectNear(finalPos, Vector3(1, 2, 3) + points[149]);
  // With no hit there is no surface, so the normal slot carries the direction of the last segment
  // instead.
  ExpectNear(finalNormal, glm::normalize(points[149] - points[148]));
}

TEST_F(TrajectoryTest, AnArcStopsAtTheFirstColliderWithTheHitPointAndItsNormal) {
  auto& ground = Ground();
  // From 1 unit up at 45 degrees and speed 5 the arc y = 1 + x - 0.3924 x^2 lands at x = 3.3175,
  // inside segment 17 (x from 3.2 to 3.4).
  Trajectory& t = Launcher({0, 1, 0}, 45, 5);
  int count = 0;
  Vector3 finalPos, finalNormal;
  hr::Ref<hr::Collider> met;
  auto points = t.GetTrajectory(met, count, finalPos, finalNormal);
  // Points 0 to 17 make 18, since a hit in segment i leaves i + 1 points.
  EXPECT_EQ(count, 18);
  EXPECT_EQ(met.Get(), &ground);
  ExpectNear(finalNormal, hr::Vec3::up);
  EXPECT_NEAR(finalPos.y, 0, 1e-4f);
  EXPECT_GT(finalPos.z, 3.2f);
  EXPECT_LT(finalPos.z, 3.4f);
  // The last point is the hit itself, not the sample at 3.4, which would lie at y = -0.136. The
  // straight segment from (3.2, 0.182) crosses the ground near 3.314, slightly before the curve
  // does.
  ExpectNear(finalPos, Vector3(0, 1, 0) + points[17]);

  // A wall in front of the ground wins, with its own normal.
  auto& wall = Box({-3, 0, 2.1f}, {3, 4, 2.5f}, kObstacle);
  // The same output variables are passed again, so the collider, count, position and normal must
  // all be overwritten by the new arc.
  points = t.GetTrajectory(met, count, finalPos, finalNormal);
  EXPECT_EQ(count, 12);  // segment 11 runs from z = 2.0 to 2.2
  EXPECT_EQ(met.Get(), &wall);
  ExpectNear(finalNormal, {0, 0, -1});
  EXPECT_NEAR(finalPos.z, 2.1f, 1e-4f);

  // GetTrajectoryInfo keeps only the end, the same end.
  hr::Ref<hr::Collider> infoMet;
  Vector3 infoPos, infoNormal;
  t.GetTrajectoryInfo(infoMet, infoPos, infoNormal);
  EXPECT_EQ(infoMet.Get(), &wall);
  EXPECT_EQ(infoPos, finalPos);
  EXPECT_EQ(infoNormal, finalNormal);
}

TEST_F(TrajectoryTest, PointsAreInTheObjectsFrameAndTheEndInTheWorld) {
  Ground();
  Trajectory& t = Launcher({4, 1, 0}, 45, 5);
  // Turned to shoot along world +x.
  t.GetTransform().SetRotation(hr::Quat::Euler(0, 90, 0));
  int count = 0;
  Vector3 finalPos, finalNormal;
  const auto points = t.GetTrajectoryPoints(count, finalPos, finalNormal);
  EXPECT_EQ(count, 18);
  // The turn does not show in the points: local x stays exactly 0 and the distance is still in z.
  // Only the end position below has gone through the transform.
  EXPECT_EQ(points[5].x, 0);
  EXPECT_NEAR(points[5].z, 1.0f, 1e-6f);
  EXPECT_NEAR(finalPos.x, 4 + points[17].z, 1e-4f);
  EXPECT_NEAR(finalPos.z, 0, 1e-4f);
  EXPECT_NEAR(finalPos.y, 0, 1e-4f);
}

// Whether p lies inside the box shrunk by tolerance.
bool Inside(Vector3 p, Vector3 min, Vector3 max, float tolerance) {
  // Both comparisons reject the border, so a point resting on a face, as a hit point does, counts
  // as outside.
  for (int i = 0; i < 3; ++i)
    if (p[i] <= min[i] + tolerance || p[i] >= max[i] - tolerance) return false;
  return true;
}

TEST_F(TrajectoryTest, AnArcNeverPassesThroughABoxOrTheGround) {
  Ground();
  // Faces on multiples of the step, so arc points land exactly on them, and a low box an arc grazes.
  const Vector3 boxes[][2] = {{{-1, 0, 2}, {1, 1.6f, 2.6f}}, {{-1, 0, 5}, {1, 0.4f, 6}}, {{-1, 2.2f, 8}, {1, 3, 9}}};
  for (const auto& b : boxes) Box(b[0], b[1], kObstacle);
  int arcs = 0;
  // 13 angles, 53 speeds and 3 heights give 2067 arcs. Downward angles from height 0 head into the
  // ground in their very first segment.
  for (float angle = -10; angle <= 80; angle += 7.5f)
    for (float speed = 1; speed <= 14; speed += 0.25f)
      for (float height : {0.0f, 0.5f, 1.6f}) {
        Trajectory& t = Launcher({0, height, 0}, angle, speed);
        int count = 0;
        Vector3 finalPos, finalNormal;
        hr::Ref<hr::Collider> met;
        const auto points = t.GetTrajectory(met, count, finalPos, finalNormal);
        ++arcs;
        for (int i = 1; i < count; ++i)
          for (int k = 0; k <= 20; ++k) {
            // Each segment is sampled at 21 places, because two points outside a thin box can
            // still have a line through it. The launcher is not turned, so adding its height is
            // enough to reach world space.
            const Vector3 p = Vector3(0, height, 0) + glm::mix(points[i - 1], points[i], static_cast<float>(k) / 20);
            ASSERT_GE(p.y, -1e-3f) << "through the ground: angle " << angle << " speed " << speed << " from " << height
                                   << " segment " << i;
            for (const auto& b : boxes)
              ASSERT_FALSE(Inside(p, b[0], b[1], 1e-3f))
                  << "through a box: angle " << angle << " speed " << speed << " from " << height << " segment " << i;
          }
        // Without this, a launcher would be left in the scene for each arc. Nothing may use t
        // after it.
        hr::DestroyImmediate(&t.GetGameObject());
      }
  EXPECT_GT(arcs, 500);
}

// The arc is cast a run of segments at a time; it must be the arc cast segment by segment (each
// transformed to the world and cast alone, stopping at the first hit), point for point, whichever
// segment (first of a run, last of a run, none) meets what, from a turned and tilted launcher.
TEST_F(TrajectoryTest, TheArcIsTheOneCastSegmentBySegment) {
  Ground();
  Box({-2, 0, 3.0f}, {2, 1.3f, 3.4f}, kObstacle);
  Box({-2, 2.0f, 6.2f}, {2, 2.6f, 9}, kObstacle);
  for (float yaw : {0.0f, 17.0f})
    for (float speed = 2; speed <= 16; speed += 0.37f) {
      Trajectory& t = Launcher({0.3f, 0.8f, -0.2f}, 40, speed);
      t.GetTransform().SetRotation(hr::Quat::Euler(-4, yaw, 0));
      int count = 0;
      Vector3 finalPos, finalNormal;
      hr::Ref<hr::Collider> met;
      const auto points = t.GetTrajectory(met, count, finalPos, finalNormal);
      // Segment by segment.
      std::vector<Vector3> expected;
      hr::Ref<hr::Collider> expectedMet;
      Vector3 prev(0.0f), normal = hr::Vec3::up;
      // Segment 0 runs from the origin to point 0, which is the origin too, so its cast has zero
      // length. A hit ends the loop only after its shortened point has been added, which makes
      // that point the last one.
      for (int i = 0; i < Trajectory::maxPointCount && !expectedMet; ++i) {
        const float x = static_cast<float>(i) * t.Step;
        Vector3 p(0.0f, Trajectory::TrajectoryFunction(x, t.Angle, speed), x);
        const Vector3 from = t.GetTransform().TransformPoint(prev);
        const Vector3 v = t.GetTransform().TransformPoint(p) - from;
        hr::RaycastHit hit;
        if (hr::Physics::Raycast(from, v, hit, glm::length(v), kMask)) {
          // The distance is measured in the world but laid off along the local direction. That
          // works because the launcher is turned and moved but not scaled, so lengths agree in
          // both frames.
          p = prev + glm::normalize(p - prev) * glm::length(hit.point - from);
          expectedMet = hit.collider;
          normal = hit.normal;
        }
        expected.push_back(p);
        prev = p;
      }
      SCOPED_TRACE(testing::Message() << "yaw " << yaw << " speed " << speed << " points " << expected.size());
      ASSERT_EQ(count, static_cast<int>(expected.size()));
      // The points must match to the last bit. Reordering float operations in the builder can fail
      // this even when the arc looks the same.
      for (int i = 0; i < count; ++i) ASSERT_EQ(points[static_cast<size_t>(i)], expected[static_cast<size_t>(i)]) << i;
      EXPECT_EQ(met, expectedMet);
      EXPECT_EQ(finalPos, t.GetTransform().TransformPoint(expected.back()));
      // On a miss the two differ by design of this loop: normal here stays up, while the arc
      // reports its last direction.
      if (expectedMet) {
        EXPECT_EQ(finalNormal, normal);
      }
      hr::DestroyImmediate(&t.GetGameObject());
    }
}

TEST_F(TrajectoryTest, ABuildIntoAShortArrayStopsWhereTheArrayIsFull) {
  // There are no colliders in this test, so the arc can end only by running out of room or
  // reaching the 150-point limit.
  Trajectory& t = Launcher({0, 0, 0}, 30, 40);
  int count = 0;
  Vector3 finalPos, finalNormal;
  hr::Ref<hr::Collider> met;
  auto points =
      Trajectory::BuildTrajectory(t.GetTransform(), 30, 40, 0.2f, count, finalPos, finalNormal, met, kMask, 20);
  EXPECT_EQ(points.size(), 20u);
  EXPECT_EQ(count, 20);
  // The launcher sits at the origin without rotation, so the local point and the world position
  // coincide.
  ExpectNear(finalPos, points[19]);
  // A longer array still holds at most 150 points.
  points = Trajectory::BuildTrajectory(t.GetTransform(), 30, 40, 0.2f, count, finalPos, finalNormal, met, kMask, 400);
  // The returned array has the size asked for, not the number of points; count tells how many
  // entries belong to the arc.
  EXPECT_EQ(points.size(), 400u);
  EXPECT_EQ(count, 150);
  // No room at all is an error, not a write out of bounds.
  points = Trajectory::BuildTrajectory(t.GetTransform(), 30, 40, 0.2f, count, finalPos, finalNormal, met, kMask, 0);
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "maxPoint 0"));
}

class TrajectoryDisplayTest : public TrajectoryTest {
 protected:
  TrajectoryDisplayTest() {
    Ground();
    // The same launch as in the collider test above: 18 points on bare ground, 12 when the wall
    // stands at z = 2.1. The display goes on this same object, because it looks for its trajectory
    // there.
    trajectory = &Launcher({0, 1, 0}, 45, 5);
    hr::GameObject& go = trajectory->GetGameObject();
    line = &go.AddComponent<hr::LineRenderer>();
    line->SetSharedMaterial(hr::MakeMaterial("Arc", hr::Color::white(), hr::ShaderKind::Line));
    marker = &hr::GameObject::Create("Marker");
    display = &go.AddComponent<TrajectoryDisplay>();
    display->Line = line;
    display->DestinationTarget = &marker->GetTransform();
  }
  // These point at objects and components made in the constructor and held by the engine; the
  // fixture does not delete them.
  Trajectory* trajectory = nullptr;
  hr::LineRenderer* line = nullptr;
  hr::GameObject* marker = nullptr;
  TrajectoryDisplay* display = nullptr;
};

TEST_F(TrajectoryDisplayTest, TheLineShowsTheArcAndTheMarkerStandsOutOfTheSurface) {
  auto& wall = Box({-3, 0, 2.1f}, {3, 4, 2.5f}, kObstacle);
  display->UpdateDisplay();
  int count = 0;
  Vector3 finalPos, finalNormal;
  const auto points = trajectory->GetTrajectoryPoints(count, finalPos, finalNormal);
  ASSERT_EQ(line->PositionCount(), count);
  for (int i = 0; i < count; ++i) EXPECT_EQ(line->GetPosition(i), points[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(display->LastColliderMet().Get(), &wall);
  // The marker is pushed 0.05 along the surface normal, from the wall face at z = 2.1 to 2.05, and
  // its forward axis is that normal.
  ExpectNear(marker->GetTransform().Position(), finalPos + Vector3(0, 0, -0.05f));
  ExpectNear(marker->GetTransform().Forward(), {0, 0, -1});

  // The wall gone, the arc lands on the ground: the buffer is reused but the result is the same as a
  // fresh build, and the marker sits 0.05 above the ground, facing up.
  hr::DestroyImmediate(&wall.GetGameObject());
  display->UpdateDisplay();
  const auto longer = trajectory->GetTrajectoryPoints(count, finalPos, finalNormal);
  // The line had 12 points with the wall and needs 18 now, so the update has to grow it as well as
  // rewrite the old entries.
  ASSERT_EQ(line->PositionCount(), 18);
  for (int i = 0; i < count; ++i) EXPECT_EQ(line->GetPosition(i), longer[static_cast<size_t>(i)]) << i;
  ExpectNear(marker->GetTransform().Position(), finalPos + Vector3(0, 0.05f, 0));
  ExpectNear(marker->GetTransform().Forward(), hr::Vec3::up);

  // The arc has not changed since the last update, so finalPos still holds and only the offset
  // moves the marker.
  display->FinalTargetOffset = 0.3f;
  display->UpdateDisplay();
  ExpectNear(marker->GetTransform().Position(), finalPos + Vector3(0, 0.3f, 0));
}

TEST_F(TrajectoryDisplayTest, TintAndPanningGoToTheLinesOwnMaterial) {
  // Taken before tinting, so the check below can tell that the shared material never received the
  // colour and that it went to the line's own instance.
  const auto shared = line->SharedMaterial();
  display->SetColor(hr::Color(0.98f, 0.8f, 0.08f, 1));
  display->SetPannerSpeed(2.5f);
  EXPECT_TRUE(line->HasMaterialInstance());
  EXPECT_EQ(line->Material().GetColor("_Color"), hr::Color(0.98f, 0.8f, 0.08f, 1));
  EXPECT_EQ(line->Material().GetVector("_PannerSpeed"), hr::Vector4(2.5f, 0, 0, 0));
  EXPECT_FALSE(shared->HasColor("_Color"));
  display->SetActiveDestinationTarget(false);
  EXPECT_FALSE(marker->ActiveSelf());
  display->SetActiveDestinationTarget(true);
  EXPECT_TRUE(marker->ActiveSelf());
}

TEST_F(TrajectoryDisplayTest, WithoutATrajectoryBesideItTheDisplayLogsOnceAndDrawsNothing) {
  hr::GameObject& lone = hr::GameObject::Create("Lone");
  auto& d = lone.AddComponent<TrajectoryDisplay>();
  // Borrowing the fixture's line gives the lone display something to draw into, so a stray draw
  // would show in its point count.
  d.Line = line;
  const int before = line->PositionCount();
  d.UpdateDisplay();
  d.UpdateDisplay();
  EXPECT_EQ(line->PositionCount(), before);
  int errors = 0;
  // The comparison adds 1 for each log line holding the text. Two updates must leave one such
  // line, so the display has to remember that it already complained.
  for (const auto& l : log.Lines()) errors += l.text.find("no Trajectory beside it") != std::string::npos;
  EXPECT_EQ(errors, 1);
}

}  // namespace
