/*
 * Checks number formatting against a table of patterns and expected texts, then covers whole
 * numbers and rejected format letters separately, because those go through the int64_t overload or
 * the log.
 */
#include "engine/platform/NumberFormat.h"

#include <gtest/gtest.h>

#include "tests/common/TestEngine.h"

namespace {

using hr::NumberFormat::Format;

// Ties round away from zero: 49.5 gives 50 and -49.5 gives -50. A value that rounds to zero loses
// its minus sign, as -0.001 shows.
TEST(NumberFormatTest, CustomAndStandardFormats) {
  struct Case {
    double value;
    const char* format;
    const char* expected;
  } cases[] = {
      {42, "0", "42"},
      {0, "0", "0"},
      {0, "#", ""},
      {7, "000", "007"},
      {49.5, "0", "50"},
      {-49.5, "0", "-50"},
      {0.125, "0.00", "0.13"},
      {2.5, "0.0#", "2.5"},
      {2.456, "0.0#", "2.46"},
      {0.5, "#.##", ".5"},
      {1500000, "#.##", "1500000"},
      {1234567, "#,##0", "1,234,567"},
      {12, "#,##0", "12"},
      {0.42, "0%", "42%"},
      {5, "'x'0", "x5"},
      {5, "LV 0", "LV 5"},
      {-3, "0;(0)", "(3)"},
      {0, "0;(0);zero", "zero"},
      {-0.001, "0", "0"},
      {1234.5, "N", "1,234.50"},
      {1234.5, "N0", "1,235"},
      {3.14159, "F3", "3.142"},
      {0.5, "P0", "50 %"},
      {99.999, "0.00", "100.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.value, c.format), c.expected) << c.format << " of " << c.value;
}

TEST(NumberFormatTest, WholeNumbersKeepEveryDigit) {
  // This is 2^53 + 1, which a double cannot hold; a detour through double would change the last
  // digit.
  EXPECT_EQ(Format(int64_t{9007199254740993}, "0"), "9007199254740993");
  EXPECT_EQ(Format(int64_t{42}, "D5"), "00042");
  EXPECT_EQ(Format(int64_t{-5670}, "#,##0"), "-5,670");
}

TEST(NumberFormatTest, AnUnknownStandardLetterIsLoggedAndPlain) {
  hr::test::LogCapture log;
  EXPECT_EQ(Format(int64_t{12}, "Q2"), "12");
  EXPECT_TRUE(log.Contains(hr::LogType::Error, "\"Q2\""));
  EXPECT_EQ(Format(2.5, "D"), "2.5") << "D needs a whole number";
}

}  // namespace
