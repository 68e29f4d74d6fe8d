/*
 * Covers the points kept by LineRenderer and TrailRenderer, not how they are drawn. Line points
 * are set by hand and converted on request, while a trail gains and drops its points as Step()
 * advances time, so the trail test depends on the order of moves, steps and switches.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "tests/common/TestEngine.h"

namespace hr {
namespace {

class LineRendererTest : public test::EngineTest {};

TEST_F(LineRendererTest, LocalPointsFollowTheObject) {
  GameObject& go = GameObject::Create("Arc");
  go.GetTransform().SetPosition({10, 0, 0});
  go.GetTransform().SetLocalScale({2, 2, 2});
  auto& line = go.AddComponent<LineRenderer>();
  const Vector3 pts[] = {{0, 0, 0}, {0, 1, 1}};
  line.SetPositions(pts);
  auto world = line.WorldPositions();
  ASSERT_EQ(world.size(), 2u);
  EXPECT_EQ(world[0], Vector3(10, 0, 0));
  // Scale comes before position: (0, 1, 1) * 2 + (10, 0, 0) = (10, 2, 2).
  EXPECT_EQ(world[1], Vector3(10, 2, 2));
  line.useWorldSpace = true;
  EXPECT_EQ(line.WorldPositions()[1], Vector3(0, 1, 1));
}

TEST_F(LineRendererTest, OutOfRangeCallsAreRefusedAndLogged) {
  auto& line = GameObject::Create("Line").AddComponent<LineRenderer>();
  line.SetPositionCount(2);
  line.SetPosition(1, {1, 2, 3});
  // With two points the last valid index is 1. The write is dropped and the line does not grow to
  // fit it.
  line.SetPosition(2, {9, 9, 9});
  EXPECT_TRUE(log.Contains(LogType::Error, "index 2 is out of bounds (position count 2)"));
  EXPECT_EQ(line.GetPosition(5), Vector3(0));
  line.SetPositionCount(-1);
  EXPECT_TRUE(log.Contains(LogType::Error, "count -1 is negative"));
  // A refused count leaves both the old count and the stored points as they were.
  EXPECT_EQ(line.PositionCount(), 2);
  EXPECT_EQ(line.GetPosition(1), Vector3(1, 2, 3));
  line.SetPositionCount(1);
  EXPECT_EQ(line.Positions().size(), 1u);
}

TEST_F(LineRendererTest, TrailRecordsWhileEmittingAndAgesOut) {
  GameObject& go = GameObject::Create("Ball");
  auto& trail = go.AddComponent<TrailRenderer>();
  trail.time = 0.5f;
  trail.minVertexDistance = 0.1f;
  for (int i = 0; i < 10; ++i) {
    // Each move of 1 unit exceeds the 0.1 minimum, so every step adds a point, and ten steps are
    // too short for the first to expire.
    go.GetTransform().SetPosition({static_cast<float>(i), 0, 0});
    Step();
  }
  EXPECT_EQ(trail.PositionCount(), 10);
  // Standing still adds nothing.
  Step();
  EXPECT_EQ(trail.PositionCount(), 10);
  // Not emitting: no new points, and the old ones die after `time`.
  trail.emitting = false;
  go.GetTransform().SetPosition({50, 0, 0});
  Step(1);
  EXPECT_EQ(trail.PositionCount(), 10);
  // The 0.5 s lifetime is 30 steps, so 40 more outlast even the newest point.
  Step(40);
  EXPECT_EQ(trail.PositionCount(), 0);
  // Re-enabled somewhere else: no streak from the old place.
  trail.emitting = true;
  Step();
  go.SetActive(false);
  go.SetActive(true);
  // Read before another step, which could add a point at the current place and hide whether the
  // old ones were cleared.
  EXPECT_EQ(trail.PositionCount(), 0);
}

}  // namespace
}  // namespace hr
