// Easing functions against known figures of the standard (Penner) curves.
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/reflect/Types.h"
#include "engine/tween/TweenCore.h"

namespace hr::test {

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndHasAName) {
  // Relies on the enum running without gaps from 0 to InOutBounce. An ease added after that one
  // would not be visited until this bound moves.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto e = static_cast<Ease>(i);
    SCOPED_TRACE(Easing::Name(e));
    // The ends are compared exactly, with no tolerance, so a curve that only comes close to 0 or 1
    // fails.
    EXPECT_EQ(Easing::Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(e, 1.0f), 1.0f);
    // Out of range time is clamped rather than extrapolated.
    EXPECT_EQ(Easing::Evaluate(e, -0.5f), 0.0f);
    EXPECT_EQ(Easing::Evaluate(e, 1.5f), 1.0f);
    EXPECT_EQ(Easing::FromName(Easing::Name(e)), e);
  }
  EXPECT_EQ(Easing::FromName("Wobble"), std::nullopt);
}

TEST(EaseTest, ContentNamesEveryEaseAndLoopType) {
  // The registry is looked up by C++ type and gives null for an enum that was not registered,
  // hence the assert before it is used.
  const auto* eases = reflect::Registry::Instance().FindEnum(typeid(Ease));
  ASSERT_NE(eases, nullptr);
  ASSERT_NE(eases->FindByName("InOutBounce"), nullptr);
  EXPECT_EQ(eases->FindByName("InOutBounce")->second, static_cast<int64_t>(Ease::InOutBounce));
  // Adding or removing an ease means updating this count too.
  EXPECT_EQ(eases->values.size(), 32u);
  const auto* loops = reflect::Registry::Instance().FindEnum(typeid(LoopType));
  ASSERT_NE(loops, nullptr);
  EXPECT_EQ(loops->FindByName("Yoyo")->second, static_cast<int64_t>(LoopType::Yoyo));
}

struct MidCase {
  Ease ease;
  float t;
  float expected;
};
void PrintTo(const MidCase& c, std::ostream* os) { *os << Easing::Name(c.ease) << "(" << c.t << ")"; }

class EaseMidValues : public ::testing::TestWithParam<MidCase> {};

TEST_P(EaseMidValues, MatchesTheStandardCurve) {
  const MidCase& c = GetParam();
  EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-4f);
}

// The figures follow from the formulas: InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, and InBounce at
// 0.5 is 1 - 0.765625 = 0.234375. Unset is expected to give OutQuad's value, 1 - 0.5^2 = 0.75. The
// Back and Elastic entries leave the 0 to 1 range on purpose, so results between the ends must not
// be clamped.
INSTANTIATE_TEST_SUITE_P(
    Known, EaseMidValues,
    ::testing::Values(MidCase{Ease::Linear, 0.3f, 0.3f}, MidCase{Ease::Unset, 0.5f, 0.75f},
                      MidCase{Ease::InQuad, 0.5f, 0.25f}, MidCase{Ease::OutQuad, 0.5f, 0.75f},
                      MidCase{Ease::InOutCubic, 0.25f, 0.0625f}, MidCase{Ease::OutQuart, 0.5f, 0.9375f},
                      MidCase{Ease::InOutQuint, 0.75f, 0.984375f}, MidCase{Ease::InSine, 0.5f, 0.2928932f},
                      MidCase{Ease::InOutSine, 0.25f, 0.1464466f}, MidCase{Ease::InExpo, 0.5f, 0.03125f},
                      MidCase{Ease::OutExpo, 0.5f, 0.96875f}, MidCase{Ease::InCirc, 0.5f, 0.1339746f},
                      MidCase{Ease::InBack, 0.5f, -0.0876975f}, MidCase{Ease::OutBack, 0.5f, 1.0876975f},
                      MidCase{Ease::OutElastic, 0.5f, 1.015625f}, MidCase{Ease::OutBounce, 0.5f, 0.765625f},
                      MidCase{Ease::InBounce, 0.5f, 0.234375f}));

}  // namespace hr::test
