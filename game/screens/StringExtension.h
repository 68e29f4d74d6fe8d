// Number text of the game's labels: thousands separated by spaces, large numbers contracted to
// "1,3k" or "2,5m" (the suffix optionally smaller through a rich-text size tag), random names.
#pragma once

#include <cstdint>
#include <string>

namespace Brightkit::StringExtension {

// 1234567 gives "1 234 567"; the sign stays in front of the first group ("-1 234").
std::string SeparateThousands(int64_t n);

// From 1000 (or 10000 with only10K) "whole,tenth" and "k"; past 999999 the same in millions and
// "m". With ceil a tenth with anything left over rounds up (1999 gives 2,0k). letterRatio is the
// suffix's size in percent of the text (100: no size tag). Below the threshold, plain digits.
std::string Contract(int32_t value, bool ceil = true, bool only10K = false, int32_t letterRatio = 100);

// characterCount letters and digits from a random file name (a dot after the eighth character);
// at most 12 characters, the length of such a name.
std::string RandomAlphanumericString(int32_t characterCount);

}  // namespace Brightkit::StringExtension
