// Numbers as text with format strings in the managed runtime's style, in the invariant culture
// ("," groups thousands, "." separates decimals): custom patterns ("0", "#,##0", "0.0#", "00%",
// "'x'0" with quoted literals, "pos;neg;zero" sections) and the standard letters D, F, N, P and G
// with an optional precision. Midpoints round away from zero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hr::NumberFormat {

// A format that cannot be read (an unknown standard letter, a precision over 99) is logged once per
// call and the number is written in plain digits.
std::string Format(double value, std::string_view format);
std::string Format(int64_t value, std::string_view format);

}  // namespace hr::NumberFormat
