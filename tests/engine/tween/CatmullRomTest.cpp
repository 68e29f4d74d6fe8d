// The Catmull-Rom path: it passes through its points and is walked at constant speed.
#include "engine/tween/CatmullRom.h"

#include <gtest/gtest.h>

namespace hr::test {

TEST(CatmullRomTest, PassesThroughEveryPoint) {
  const std::vector<Vector3> pts{{0, 0, 0}, {0, 4, 3}, {2, 6, 8}, {5, 0, 10}};
  const CatmullRomPath path(pts, 10);
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    EXPECT_LT(glm::length(path.SegmentPoint(i, 0) - pts[i]), 1e-5f);
    EXPECT_LT(glm::length(path.SegmentPoint(i, 1) - pts[i + 1]), 1e-5f);
  }
  // Sampled along its length, the walk comes within a hair of each point.
  for (const Vector3& p : pts) {
    float best = 1e9f;
    for (int k = 0; k <= 2000; ++k) best = std::min(best, glm::length(path.Evaluate(static_cast<float>(k) / 2000.0f) - p));
    EXPECT_LT(best, 0.02f);
  }
  EXPECT_EQ(path.Evaluate(0), pts.front());
  EXPECT_EQ(path.Evaluate(1), pts.back());
}

TEST(CatmullRomTest, EqualStepsCoverEqualDistances) {
  const CatmullRomPath line({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, 10);
  EXPECT_NEAR(line.Length(), 10.0f, 1e-3f);
  EXPECT_NEAR(line.Evaluate(0.25f).x, 2.5f, 1e-3f);
  // A bent path: the parameter of each segment is not its length, the walk still is.
  const CatmullRomPath bent({{0, 0, 0}, {1, 3, 0}, {10, 0, 0}}, 50);
  const float first = glm::length(bent.Evaluate(0.05f) - bent.Evaluate(0.0f));
  const float later = glm::length(bent.Evaluate(0.8f) - bent.Evaluate(0.75f));
  EXPECT_NEAR(first, later, 0.02f);
}

TEST(CatmullRomTest, DegeneratePathsAreSafe) {
  EXPECT_EQ(CatmullRomPath({}, 10).Evaluate(0.5f), Vec3::zero);
  EXPECT_EQ(CatmullRomPath({{1, 2, 3}}, 0).Evaluate(0.5f), Vector3(1, 2, 3));
  const CatmullRomPath same({{1, 1, 1}, {1, 1, 1}}, 10);
  EXPECT_EQ(same.Evaluate(0.5f), Vector3(1, 1, 1));
}

}  // namespace hr::test
