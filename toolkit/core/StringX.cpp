/*
 * Turns numbers into grouped or shortened text by working on their decimal digits. The
 * floating-point and int32_t overloads go through Formatted, which handles NaN and infinity, while
 * int64_t passes its own digits to Shorten and so never loses precision in a double. Signs are
 * removed first and put back last, so digit counts cover the magnitude only.
 */
#include "toolkit/core/StringX.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/platform/NumberFormat.h"

namespace CorvaneTools::Core::Extensions::StringX {

namespace {
// Digits (no sign) grouped by three from the right.
std::string GroupDigits(const std::string& digits, std::string_view separator) {
  std::string out;
  // The first group takes the remainder: 1234567 gives "1", then "234" and "567". With 123456 it
  // is empty, and the check in the loop prevents a leading separator.
  const size_t r = digits.size() % 3;
  out += digits.substr(0, r);
  for (size_t i = r; i < digits.size(); i += 3) {
    if (!out.empty()) out += separator;
    out += digits.substr(i, 3);
  }
  return out;
}

// `text` is the magnitude written with "#.##".
std::string Shorten(const std::string& text) {
  const size_t dot = text.find('.');
  const std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
  const int a = static_cast<int>(whole.size()) - 1;
  if (a > 2) {
    // For "12345", a is 4, so k is 2 leading digits, the decimals are "34" and the suffix index is
    // 1: "12.34K". Later digits are cut, not rounded: 1999 gives "1.99K".
    const size_t k = static_cast<size_t>(a % 3 + 1);
    const std::string decimals = text.substr(k, 2);
    std::string out = text.substr(0, k);
    if (decimals != "00") out += "." + decimals;
    return out + ThousandsSuffix(a / 3);
  }
  std::string out = whole.empty() ? "0" : whole;
  if (dot != std::string::npos) out += "," + text.substr(dot + 1);
  return out;
}

std::string Formatted(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // The magnitude is shortened and the sign put back: "-123" stays "-123" (the sign is no digit).
  std::string out = Shorten(hr::NumberFormat::Format(std::fabs(value), "#.##"));
  // A negative value too small to show any digit becomes "0" without a sign.
  return value < 0 && out != "0" ? "-" + out : out;
}
}  // namespace

std::string SeparateThousands(int64_t value, std::string_view separator) {
  std::string digits = fmt::format("{}", value);
  // Dropping the sign from the text avoids negating the value, which would overflow for the
  // smallest int64_t.
  if (value < 0) digits.erase(0, 1);
  return (value < 0 ? "-" : "") + GroupDigits(digits, separator);
}

std::string ThousandsSuffix(int n) {
  static constexpr const char* kSuffixes[] = {"", "K", "M", "B", "T", "Q"};
  if (n <= 0) return {};
  if (n <= 5) return kSuffixes[n];
  return ThousandsSuffix(n - 5) + "Q";
}

std::string ToStringFormated(float value) { return Formatted(static_cast<double>(value)); }
std::string ToStringFormated(double value) { return Formatted(value); }
std::string ToStringFormated(int32_t value) { return Formatted(value); }
std::string ToStringFormated(int64_t value) {
  const std::string digits = fmt::format("{}", value);
  const bool negative = value < 0;
  const std::string out = Shorten(negative ? digits.substr(1) : digits);
  return negative ? "-" + out : out;
}

}  // namespace CorvaneTools::Core::Extensions::StringX
