// Floating-point std::from_chars / std::to_chars where the standard library has them; an older
// libc++ (13, the browser build's toolchain) has only the integer ones, and gets the stand-ins in
// charconv_fallback. Headers only, so the lower modules (reflect, render) can use it too.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace hr {

namespace charconv_fallback {

// std::from_chars in its general format: an optional '-', then digits with an optional point and
// exponent, or inf / infinity / nan; no leading whitespace, '+' or hexadecimal. Out of range leaves
// the value as it was. The C library parses (in the "C" locale the program keeps).
template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  const bool digitOrPoint = p != last && ((*p >= '0' && *p <= '9') || *p == '.');
  const bool word = p != last && (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N');
  if (!digitOrPoint && !word) return {first, std::errc::invalid_argument};
  std::string text(first, last);
  // strtod would read "0x1p3" as hexadecimal; from_chars stops after the 0.
  const size_t sign = static_cast<size_t>(p - first);
  if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
    text.resize(sign + 1);
  char* end = nullptr;
  errno = 0;
  const T v = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text.c_str(), &end))
                                         : static_cast<T>(std::strtod(text.c_str(), &end));
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* ptr = first + (end - text.c_str());
  if (errno == ERANGE && (std::isinf(v) || v == 0)) return {ptr, std::errc::result_out_of_range};
  value = v;
  return {ptr, std::errc()};
}

// As std::to_chars without a format: the fewest characters that read back as the same float, in
// fixed or scientific notation (fixed on a tie), both as printf writes them.
inline std::to_chars_result ToChars(char* first, char* last, float value) {
  char buf[2][128];
  int n[2] = {-1, -1};
  if (std::isnan(value) || std::isinf(value)) {
    n[0] =
        std::snprintf(buf[0], sizeof buf[0], "%s%s", std::signbit(value) ? "-" : "", std::isnan(value) ? "nan" : "inf");
  } else {
    const double v = value;
    for (int precision = 0; precision <= 112 && n[0] < 0; ++precision) {
      const int k = std::snprintf(buf[0], sizeof buf[0], "%.*f", precision, v);
      if (k > 0 && k < static_cast<int>(sizeof buf[0]) && std::strtof(buf[0], nullptr) == value) n[0] = k;
    }
    for (int precision = 0; precision <= 9 && n[1] < 0; ++precision) {
      const int k = std::snprintf(buf[1], sizeof buf[1], "%.*e", precision, v);
      if (k > 0 && std::strtof(buf[1], nullptr) == value) n[1] = k;
    }
  }
  const int pick = n[0] >= 0 && (n[1] < 0 || n[0] <= n[1]) ? 0 : 1;
  if (n[pick] < 0 || n[pick] > last - first) return {last, std::errc::value_too_large};
  for (int i = 0; i < n[pick]; ++i) first[i] = buf[pick][i];
  return {first + n[pick], std::errc()};
}

}  // namespace charconv_fallback

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
inline std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }
#else
inline std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return charconv_fallback::FromChars(first, last, value);
}
inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return charconv_fallback::FromChars(first, last, value);
}
inline std::to_chars_result ToChars(char* first, char* last, float value) {
  return charconv_fallback::ToChars(first, last, value);
}
#endif

}  // namespace hr
