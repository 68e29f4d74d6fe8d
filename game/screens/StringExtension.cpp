/*
 * Builds label text from numbers, and random names, with no state kept between calls.
 */
#include "game/screens/StringExtension.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "toolkit/core/StringX.h"

namespace Brightkit::StringExtension {

std::string SeparateThousands(int64_t n) { return CorvaneTools::Core::Extensions::StringX::SeparateThousands(n, " "); }

std::string Contract(int32_t value, bool ceil, bool only10K, int32_t letterRatio) {
  int32_t unit = 1000;
  std::string suffix = "k";
  if (value > 999999) {
    unit = 1000000;
    suffix = "m";
  } else if (value < (only10K ? 10000 : 1000)) {
    // Negative values land here too and come out as plain digits.
    return fmt::format("{}", value);
  }
  int32_t whole = value / unit;
  const int32_t rest = value % unit;
  int32_t tenth = rest / (unit / 10);
  const int32_t remainder = rest % (unit / 10);
  // 1350 splits into whole 1, tenth 3 and remainder 50, giving 1,4k with ceil and 1,3k without.
  if (remainder != 0 && ceil) {
    if (tenth <= 8) {
      ++tenth;
    } else {
      // A tenth of 9 cannot go up to 10, so it carries into the whole part.
      tenth = 0;
      ++whole;
    }
  }
  if (letterRatio != 100) suffix = fmt::format("<size={}%>{}</size>", letterRatio, suffix);
  return fmt::format("{},{}{}", whole, tenth, suffix);
}

std::string RandomAlphanumericString(int32_t characterCount) {
  static constexpr int kNameLength = 12;
  if (characterCount > kNameLength) {
    hr::Log::Warningf("RandomAlphanumericString: {} characters asked, a random name has {}", characterCount,
                      kNameLength);
    characterCount = kNameLength;
  }
  if (characterCount <= 0) return {};
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name;
  // The full name is built first and cut at the end, so the dot keeps its place: asking for 9
  // characters gives eight and the dot.
  for (int i = 0; i < kNameLength; ++i) {
    if (i == 8) {
      name += '.';
      continue;
    }
    // sizeof counts the terminating zero, 37 bytes for 36 characters, so one is taken off.
    name += kChars[hr::Random::Range(0, static_cast<int>(sizeof(kChars) - 1))];
  }
  return name.substr(0, static_cast<size_t>(characterCount));
}

}  // namespace Brightkit::StringExtension
