/*
 * Pins the exact text of the number formatters, which shorten amounts or group their digits, and
 * the shape of random strings. Most cases sit in tables of value and expected text, and a failure
 * prints the value concerned. Grouping is checked in both namespaces against the same numbers,
 * once with spaces and once with a comma passed in. The tests share no state, so each can run
 * alone.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <climits>

#include "game/screens/StringExtension.h"
#include "tests/common/TestEngine.h"
#include "toolkit/core/StringX.h"

namespace {

namespace SE = Brightkit::StringExtension;
namespace SX = CorvaneTools::Core::Extensions::StringX;

// With ceil set, tenths round up: 1234 is 1.234 thousand and gives 1,3k, while 1999 without it
// gives 1,9k. only10K leaves values such as 5000 whole, and a ratio other than 100 wraps the
// suffix in a size tag. Negative values are not shortened, and millions are the largest unit.
TEST(NumberTextTest, Contract) {
  struct Case {
    int32_t value;
    bool ceil, only10K;
    int32_t ratio;
    const char* expected;
  } cases[] = {
      {999, true, false, 100, "999"},      {1000, true, false, 100, "1,0k"},
      {1234, true, false, 100, "1,3k"},    {1999, true, false, 100, "2,0k"},
      {1999, false, false, 100, "1,9k"},   {2500000, true, false, 100, "2,5m"},
      {2500001, true, false, 100, "2,6m"}, {5000, true, true, 100, "5000"},
      {12345, true, true, 100, "12,4k"},   {1234, true, false, 80, "1,3<size=80%>k</size>"},
      {-5000, true, false, 100, "-5000"},  {INT_MAX, true, false, 100, "2147,5m"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SE::Contract(c.value, c.ceil, c.only10K, c.ratio), c.expected) << c.value << " ratio " << c.ratio;
}

// The minus sign is not counted as a digit, so -123456 gets no separator straight after it.
TEST(NumberTextTest, SeparateThousands) {
  struct Case {
    int64_t n;
    const char* spaced;
    const char* commas;
  } cases[] = {
      {1234567, "1 234 567", "1,234,567"},
      {123456, "123 456", "123,456"},
      {12, "12", "12"},
      {0, "0", "0"},
      {1000, "1 000", "1,000"},
      {-123456, "-123 456", "-123,456"},
      {-1234, "-1 234", "-1,234"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SE::SeparateThousands(c.n), c.spaced) << c.n;
    EXPECT_EQ(SX::SeparateThousands(c.n, ","), c.commas) << c.n;
  }
}

// Under a thousand the decimal mark is a comma, above it a point. 999.999 rounds to 1000 and moves
// up a unit, and past Q the units stack: 1e18 is a thousand Q, or 1KQ.
TEST(NumberTextTest, ToStringFormated) {
  EXPECT_EQ(SX::ToStringFormated(12345), "12.34K");
  EXPECT_EQ(SX::ToStringFormated(1000), "1K");
  EXPECT_EQ(SX::ToStringFormated(1500000.0), "1.50M");
  EXPECT_EQ(SX::ToStringFormated(0.5f), "0,5");
  struct Case {
    double value;
    const char* expected;
  } cases[] = {
      {0, "0"},    {100, "100"}, {123.456, "123,46"}, {999.999, "1K"}, {-123, "-123"}, {-12345, "-12.34K"},
      {2e9, "2B"}, {1e15, "1Q"}, {1e18, "1KQ"},
  };
  for (const Case& c : cases) EXPECT_EQ(SX::ToStringFormated(c.value), c.expected) << c.value;
  EXPECT_EQ(SX::ToStringFormated(int64_t{1234567890123456789}), "1.23KQ") << "every digit of a wide whole number";
  EXPECT_EQ(SX::ToStringFormated(12345.0f), "12.34K");
}

TEST(NumberTextTest, RandomAlphanumericString) {
  hr::test::LogCapture log;
  const std::string s = SE::RandomAlphanumericString(8);
  ASSERT_EQ(s.size(), 8u);
  // The cast is needed because isalnum is undefined for negative char values.
  for (char c : s) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)));
  EXPECT_EQ(SE::RandomAlphanumericString(12)[8], '.');
  // Length is capped at 12 with a warning.
  EXPECT_EQ(SE::RandomAlphanumericString(40).size(), 12u);
  EXPECT_TRUE(log.Contains(hr::LogType::Warning, "40 characters"));
  EXPECT_EQ(SE::RandomAlphanumericString(-1), "");
}

}  // namespace
