/*
 * Evaluates animation curves at chosen times and compares the results with hand-computed values,
 * then checks how keys are inserted and how a NaN time is handled.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/AnimationCurve.h"

namespace hr {
namespace {

struct CurveCase {
  // Holds spaces, so it is used for printing only; the suite below passes no name generator.
  const char* name;
  AnimationCurve curve;
  float time;
  float expected;
};
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

class CurveEvaluate : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveEvaluate, GivesTheExpectedValue) {
  const CurveCase& c = GetParam();
  EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f);
}

const float kInf = INFINITY;

// The eased curve follows 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625. In the hermite
// case both values are 0 and only the tangents count: 0.125 * 2 + (-0.125) * (-2) = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurveEvaluate,
    ::testing::Values(
        CurveCase{"linear middle", AnimationCurve::Linear(0, 0, 1, 1), 0.25f, 0.25f},
        CurveCase{"linear over a scaled range", AnimationCurve::Linear(2, 10, 4, 20), 3, 15},
        CurveCase{"ease in-out is slow at the start", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        CurveCase{"ease in-out is symmetric", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        CurveCase{"clamped before the first key", AnimationCurve::Linear(0, 2, 1, 3), -5, 2},
        CurveCase{"clamped after the last key", AnimationCurve::Linear(0, 2, 1, 3), 9, 3},
        CurveCase{"no keys gives zero", AnimationCurve(), 0.5f, 0},
        CurveCase{"one key is constant", AnimationCurve({Keyframe(1, 7)}), 0, 7},
        CurveCase{"hermite with tangents", AnimationCurve({Keyframe(0, 0, 0, 2), Keyframe(1, 0, -2, 0)}), 0.5f, 0.5f},
        CurveCase{"an infinite tangent holds the value", AnimationCurve({Keyframe(0, 1, 0, kInf), Keyframe(1, 5)}),
                  0.9f, 1},
        CurveCase{"keys given out of order are sorted", AnimationCurve({Keyframe(1, 1, 1, 1), Keyframe(0, 0, 1, 1)}),
                  0.5f, 0.5f}));

// AddKey returns the index where the key landed, so time 0 takes index 0 from time 1. A duplicate
// time returns -1 and keeps the old value.
TEST(AnimationCurve, AddKeyKeepsTimeOrderAndRefusesADuplicateTime) {
  AnimationCurve c;
  EXPECT_EQ(c.AddKey(1, 10), 0);
  EXPECT_EQ(c.AddKey(0, 0), 0);
  EXPECT_EQ(c.AddKey(0.5f, 5), 1);
  EXPECT_EQ(c.AddKey(0.5f, 99), -1);
  ASSERT_EQ(c.Length(), 3);
  EXPECT_EQ(c.Keys()[1].value, 5);
}

// A NaN time gives the first key's value.
TEST(AnimationCurve, NanTimeDoesNotPropagate) { EXPECT_EQ(AnimationCurve::Linear(0, 3, 1, 4).Evaluate(NAN), 3); }

}  // namespace
}  // namespace hr
