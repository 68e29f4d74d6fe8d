/*
 * Pins down numeric conventions of the math, random and colour helpers: how ties round, which way
 * the axes point, where results clamp and what malformed input gives. The tests stand alone; the
 * random one seeds the shared generator before each sequence it compares. Rotations are judged by
 * the length of a difference or by an angle, since their components carry rounding error.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"

namespace hr {

TEST(MathTest, RoundToIntSendsHalvesToEven) {
  // Ties go to the even neighbour. std::lround would give 1 for 0.5 and 3 for 2.5, so it can't
  // replace this rounding.
  const std::pair<float, int> cases[] = {{0.5f, 0},   {1.5f, 2},  {2.5f, 2}, {-0.5f, 0},
                                         {-1.5f, -2}, {2.49f, 2}, {2.51f, 3}};
  for (auto [v, expected] : cases) EXPECT_EQ(Mathf::RoundToInt(v), expected) << v;
}

TEST(MathTest, InverseLerpClampsAndHandlesEqualEnds) {
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 9), 1.0f);
  // A reversed range works too: (3 - 4) / (2 - 4) = 0.5.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(4, 2, 3), 0.5f);
  // Equal ends would divide by zero; the result is 0 instead.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 2, 3), 0.0f);
}

TEST(MathTest, EulerFollowsYUpZForwardConventions) {
  auto near = [](Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-4f; };
  EXPECT_TRUE(near(Quat::Euler(0, 90, 0) * Vec3::forward, Vec3::right));  // yaw right
  EXPECT_TRUE(near(Quat::Euler(90, 0, 0) * Vec3::forward, Vec3::down));   // pitch down
  EXPECT_TRUE(near(Quat::Euler(0, 0, 90) * Vec3::right, Vec3::up));       // roll
  for (Vector3 e : {Vector3{10, 20, 30}, Vector3{350, 5, 0}, Vector3{45, 270, 180}}) {
    const Quaternion q = Quat::Euler(e);
    // Several Euler triples describe one rotation, so the rebuilt rotation is compared, not the
    // three angles.
    EXPECT_LT(Quat::Angle(q, Quat::Euler(Quat::EulerAngles(q))), 0.01f);
  }
}

TEST(MathTest, LookRotationPointsZAlongForward) {
  const Quaternion q = Quat::LookRotation({1, 0, 0});
  EXPECT_LT(glm::length(q * Vec3::forward - Vec3::right), 1e-5f);
  EXPECT_LT(glm::length(q * Vec3::right - Vec3::back), 1e-5f);  // left-handed: right of +x is -z
  const Quaternion up = Quat::LookRotation(Vec3::up);           // degenerate up: still a rotation
  EXPECT_LT(glm::length(up * Vec3::forward - Vec3::up), 1e-5f);
}

TEST(MathTest, SmoothDampReachesTargetWithoutOvershoot) {
  float v = 0, x = 0;
  for (int i = 0; i < 200; ++i) {
    // v carries the velocity from call to call, so it must persist across the loop.
    x = Mathf::SmoothDamp(x, 10, v, 0.3f, 1.0f / 60.0f);
    ASSERT_LE(x, 10.0f);
  }
  EXPECT_NEAR(x, 10.0f, 1e-3f);
}

TEST(MathTest, PerlinNoiseStaysInUnitRangeAndIsSmooth) {
  for (float x = -20; x < 20; x += 0.37f) {
    for (float y = -5; y < 5; y += 0.71f) {
      const float n = Mathf::PerlinNoise(x, y);
      ASSERT_GE(n, 0.0f);
      ASSERT_LE(n, 1.0f);
      ASSERT_LT(std::abs(n - Mathf::PerlinNoise(x + 0.001f, y)), 0.01f);
    }
  }
}

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
  Random::InitState(42);
  std::vector<float> a;
  for (int i = 0; i < 100; ++i) a.push_back(Random::value());
  Random::InitState(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(Random::value(), a[static_cast<size_t>(i)]);
  for (int i = 0; i < 1000; ++i) {
    const int r = Random::Range(3, 7);
    ASSERT_TRUE(r >= 3 && r < 7);
    ASSERT_LE(glm::length(Random::insideUnitSphere()), 1.0f);
  }
  // The upper bound is exclusive, which leaves this range empty; it yields the lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(ColorTest, HexRoundTripAndMalformedInput) {
  auto c = Color::FromHex("#FF7A1A");
  ASSERT_TRUE(c);
  // Six digits mean opaque: alpha comes back as FF.
  EXPECT_EQ(c->ToHex(), "#FF7A1AFF");
  EXPECT_EQ(Color::FromHex("#0F172A66")->ToHex(), "#0F172A66");
  EXPECT_FALSE(Color::FromHex("#12345"));
  EXPECT_FALSE(Color::FromHex("#GG0000"));
}

}  // namespace hr
