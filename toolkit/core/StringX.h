// Number text helpers of the toolkit: thousands separated by a chosen separator, and short forms
// with a K, M, B, T or Q suffix ("12.34K", "1.50M") for counters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace CorvaneTools::Core::Extensions::StringX {

// 1234567 with "," gives "1,234,567". The sign stays in front of the first group.
std::string SeparateThousands(int64_t value, std::string_view separator);

// The value with two decimals at most; from a thousand up, its leading digits with the suffix for
// its thousands ("12.34K", "1K", "1.50M"); below, the decimals after a comma ("0,5").
std::string ToStringFormated(float value);
std::string ToStringFormated(double value);
std::string ToStringFormated(int32_t value);
// Whole numbers past the precision of a double (the managed decimal's use), exactly.
std::string ToStringFormated(int64_t value);

// The suffix for n thousands: K, M, B, T, Q for 1 to 5; past 5, the suffix for n - 5 then Q.
std::string ThousandsSuffix(int n);

}  // namespace CorvaneTools::Core::Extensions::StringX
