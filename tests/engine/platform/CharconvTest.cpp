// The stand-ins for floating-point from_chars / to_chars (the browser build's library lacks them)
// against the standard library's own, which this desktop build has.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/platform/Charconv.h"

namespace hr {
namespace {

template <class T>
void ExpectSameParse(const std::string& text) {
  using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
  SCOPED_TRACE("\"" + text + "\"");
  T fromStd = T(-7), fromFallback = T(-7);  // a marker: out of range and errors leave it
  const char* first = text.data();
  const char* last = first + text.size();
  const auto a = std::from_chars(first, last, fromStd);
  const auto b = charconv_fallback::FromChars(first, last, fromFallback);
  EXPECT_EQ(b.ec, a.ec);
  EXPECT_EQ(b.ptr - first, a.ptr - first) << "where the number ends";
  if (std::isnan(fromStd))
    EXPECT_TRUE(std::isnan(fromFallback));
  else
    EXPECT_EQ(std::bit_cast<Bits>(fromFallback), std::bit_cast<Bits>(fromStd)) << fromFallback << " vs " << fromStd;
}

TEST(CharconvTest, TheFallbackParsesAsTheStandardDoes) {
  const char* cases[] = {
      "0",
      "-0",
      "1.5",
      "-2.25",
      ".5",
      "5.",
      "1e3",
      "1E-3",
      "12.5%",
      "3px",
      "1e",
      "1e+",
      "1.5e+2x",
      "0x1p3",
      "-0x10",  // no hexadecimal: the 0 is the number
      "inf",
      "-Infinity",
      "nan",
      "NaN(1)",
      "in",  // words
      "",
      "-",
      ".",
      "+1",
      " 1",
      "x1",
      "--1",  // not numbers
      "1e400",
      "-1e400",
      "1e-400",  // out of range for both types
      "3.4028235e38",
      "1e39",
      "1.17549435e-38",
      "1e-45",
      "123456789012345678901234567890",
  };
  for (const char* c : cases) {
    ExpectSameParse<float>(c);
    ExpectSameParse<double>(c);
  }
}

// The shortest text that reads back as the same float, written as the standard writes it (the JSON
// writer reads it back as a double: the text is the value it keeps).
TEST(CharconvTest, TheFallbackWritesTheShortestRoundTrip) {
  std::mt19937 rng(42);
  std::vector<float> values = {0.0f,          -0.0f,           1.0f,   0.1f,        1.0f / 3.0f, 123456.7f, 1e-7f,
                               3.4028235e38f, 1.17549435e-38f, 1e-45f, 16777216.0f, 0.3f};
  for (int i = 0; i < 2000; ++i) {
    float f;
    do f = std::bit_cast<float>(static_cast<uint32_t>(rng()));
    while (!std::isfinite(f));
    values.push_back(f);
  }
  for (float f : values) {
    char mine[64], theirs[64];
    const auto a = charconv_fallback::ToChars(mine, mine + sizeof mine, f);
    const auto b = std::to_chars(theirs, theirs + sizeof theirs, f);
    ASSERT_EQ(a.ec, std::errc());
    const std::string text(mine, a.ptr), standard(theirs, b.ptr);
    float back = 0;
    std::from_chars(mine, a.ptr, back);
    EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(f)) << text << " reads back";
    EXPECT_EQ(text, standard);
  }
  char tiny[3];
  EXPECT_EQ(charconv_fallback::ToChars(tiny, tiny + sizeof tiny, 0.125f).ec, std::errc::value_too_large);
}

}  // namespace
}  // namespace hr
