/*
 * Formats numbers by working on decimal digits as text, so rounding follows the number as written
 * and not its binary value. Any routes each request: a letter with up to two digits goes to
 * Standard, other non-empty formats to Custom, which splits the text into sections, reads one into
 * a Pattern and has Render fill it. Both paths get their digits from RoundDigits, which takes a
 * magnitude; the sign is added at the end, so a value that rounds to zero shows no minus.
 */
#include "engine/platform/NumberFormat.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"

namespace hr::NumberFormat {

namespace {

// The digits of |value| rounded to `decimals` places, half away from zero, from the shortest
// text that reads back as the same double (so 0.125 rounds to 0.13, as written).
struct Digits {
  std::string whole;     // at least "0"
  std::string fraction;  // exactly `decimals` characters
};

// Expects a finite, non-negative magnitude and decimals of at least 0; a sign or "inf" would break
// the digit arithmetic below.
Digits RoundDigits(double magnitude, int decimals) {
  std::string s = fmt::format("{:f}", magnitude);  // no exponent
  // Shortest form first: {:f} of a double prints its exact binary value's digits.
  std::string shortest = fmt::format("{}", magnitude);
  // The fixed form stays in use only when the shortest one has an exponent, since the steps below
  // need plain digits around a point.
  if (shortest.find_first_of("eE") == std::string::npos) s = shortest;
  std::string whole = s, fraction;
  if (const size_t dot = s.find('.'); dot != std::string::npos) {
    whole = s.substr(0, dot);
    fraction = s.substr(dot + 1);
  }
  if (static_cast<int>(fraction.size()) > decimals) {
    // The first dropped digit alone decides, which gives half away from zero.
    const bool up = fraction[static_cast<size_t>(decimals)] >= '5';
    fraction.resize(static_cast<size_t>(decimals));
    if (up) {
      // Whole and fraction are joined so that a carry can cross the point. 9.995 at 2 places
      // becomes "999", then "000", and gains a leading 1: "1000" splits back into "10" and "00".
      std::string all = whole + fraction;
      int i = static_cast<int>(all.size()) - 1;
      for (; i >= 0; --i) {
        if (all[static_cast<size_t>(i)] == '9') {
          all[static_cast<size_t>(i)] = '0';
        } else {
          ++all[static_cast<size_t>(i)];
          break;
        }
      }
      if (i < 0) all.insert(all.begin(), '1');
      whole = all.substr(0, all.size() - fraction.size());
      fraction = all.substr(all.size() - fraction.size());
    }
  }
  fraction.append(static_cast<size_t>(decimals) - fraction.size(), '0');
  if (whole.empty()) whole = "0";
  return {whole, fraction};
}

std::string Group(const std::string& whole) {
  std::string out;
  const size_t n = whole.size();
  for (size_t i = 0; i < n; ++i) {
    // A comma goes wherever a multiple of three digits remains: "1234567" gets one before the 2
    // and one before the 5.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return out;
}

bool AllZero(const Digits& d) {
  for (char c : d.whole + d.fraction)
    if (c != '0') return false;
  return true;
}

// One section of a custom pattern, read once.
struct Pattern {
  struct Piece {
    enum Kind { Literal, IntDigit, Point, FracDigit } kind;
    char placeholder = 0;  // '0' or '#'
    std::string text;
  };
  std::vector<Piece> pieces;
  int intPlaceholders = 0, minInt = 0, minFrac = 0, maxFrac = 0, percents = 0;
  bool grouping = false;
};

// Walks the section once, keeping literals and placeholders in order as pieces and gathering the
// counts that Render needs for rounding and padding.
Pattern ReadPattern(std::string_view f) {
  Pattern p;
  bool afterPoint = false, seenIntDigit = false, pendingComma = false;
  int firstZero = -1;
  for (size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (c == '\'' || c == '"') {
      const size_t end = f.find(c, i + 1);
      // An unclosed quote runs to the end of the section.
      const size_t stop = end == std::string_view::npos ? f.size() : end;
      p.pieces.push_back({Pattern::Piece::Literal, 0, std::string(f.substr(i + 1, stop - i - 1))});
      i = stop;
    } else if (c == '\\' && i + 1 < f.size()) {
      p.pieces.push_back({Pattern::Piece::Literal, 0, std::string(1, f[++i])});
    } else if (c == '0' || c == '#') {
      if (afterPoint) {
        ++p.maxFrac;
        // The last '0' sets the minimum, so a '#' before it is padded as well: "0.0#" gives 1 to 2
        // places, "0.0#0" exactly 3.
        if (c == '0') p.minFrac = p.maxFrac;
        p.pieces.push_back({Pattern::Piece::FracDigit, c, {}});
      } else {
        if (pendingComma && seenIntDigit) p.grouping = true;
        pendingComma = false;
        if (c == '0' && firstZero < 0) firstZero = p.intPlaceholders;
        ++p.intPlaceholders;
        seenIntDigit = true;
        p.pieces.push_back({Pattern::Piece::IntDigit, c, {}});
      }
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
      p.pieces.push_back({Pattern::Piece::Point, 0, {}});
    } else if (c == ',' && !afterPoint) {
      pendingComma = true;  // a separator only between two integer placeholders; otherwise dropped
    } else {
      // The sign is printed where it stands, and each one also multiplies the value by 100 in
      // Render.
      if (c == '%') ++p.percents;
      p.pieces.push_back({Pattern::Piece::Literal, 0, std::string(1, c)});
    }
  }
  // Every placeholder from the first '0' up to the point must be filled: "#,##0" has 4
  // placeholders with the zero at index 3, so minInt is 1.
  p.minInt = firstZero < 0 ? 0 : p.intPlaceholders - firstZero;
  return p;
}

std::string Render(const Pattern& p, double magnitude) {
  for (int i = 0; i < p.percents; ++i) magnitude *= 100;
  Digits d = RoundDigits(magnitude, p.maxFrac);
  // Without a '0' before the point a zero whole part disappears, so 0.5 in "#.##" prints ".5".
  std::string whole = d.whole == "0" && p.minInt == 0 ? std::string() : d.whole;
  if (static_cast<int>(whole.size()) < p.minInt) whole.insert(0, static_cast<size_t>(p.minInt) - whole.size(), '0');
  std::string fraction = d.fraction;
  while (static_cast<int>(fraction.size()) > p.minFrac && !fraction.empty() && fraction.back() == '0')
    fraction.pop_back();

  std::string out;
  int intSeen = 0;
  size_t fracAt = 0;
  // Integer digits fill the placeholders from the right; the extra ones go with the first.
  const int extra = static_cast<int>(whole.size()) - p.intPlaceholders;
  for (const Pattern::Piece& piece : p.pieces) {
    switch (piece.kind) {
      case Pattern::Piece::Literal:
        out += piece.text;
        break;
      case Pattern::Piece::IntDigit: {
        if (p.grouping) {
          // With grouping the first placeholder prints the entire whole part and the later ones
          // print nothing.
          if (intSeen++ == 0) out += Group(whole);
          break;
        }
        if (intSeen == 0 && extra > 0) out += whole.substr(0, static_cast<size_t>(extra));
        const int index = extra + intSeen++;
        if (index >= 0 && index < static_cast<int>(whole.size())) out += whole[static_cast<size_t>(index)];
        break;
      }
      case Pattern::Piece::Point:
        // The point goes away with the last fraction digit: 5 in "0.##" prints "5".
        if (!fraction.empty()) out += '.';
        break;
      case Pattern::Piece::FracDigit:
        if (fracAt < fraction.size()) out += fraction[fracAt++];
        break;
    }
  }
  if (p.intPlaceholders == 0 && p.maxFrac == 0 && !whole.empty()) {
    // A pattern with no placeholder at all prints only its literals.
  }
  return out;
}

// Splits at semicolons outside quotes and not escaped by a backslash. The result has at least one
// entry, so Custom may read sections[0] even for empty text; the views point into the caller's
// format.
std::vector<std::string_view> Sections(std::string_view f) {
  std::vector<std::string_view> out;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    const char c = f[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '\\') {
      ++i;
    } else if (c == ';') {
      out.push_back(f.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(f.substr(start));
  return out;
}

std::string Custom(double value, std::string_view format) {
  const std::vector<std::string_view> sections = Sections(format);
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  const Pattern first = ReadPattern(sections[0]);
  std::string_view chosen = sections[0];
  bool signInSection = false;
  // A negative section supplies its own sign: -5 in "0;(0)" prints "(5)". An empty one falls back
  // to the first section with a minus in front.
  if (negative && sections.size() > 1 && !sections[1].empty()) {
    chosen = sections[1];
    signInSection = true;
  }
  Pattern p = chosen == sections[0] ? first : ReadPattern(chosen);
  // The zero section takes a value that rounds to zero in the first section's precision.
  Digits rounded = RoundDigits(magnitude * std::pow(100.0, first.percents), first.maxFrac);
  if (sections.size() > 2 && !sections[2].empty() && AllZero(rounded)) return Render(ReadPattern(sections[2]), 0);
  std::string text = Render(p, magnitude);
  if (negative && !signInSection && !AllZero(RoundDigits(magnitude * std::pow(100.0, p.percents), p.maxFrac)))
    text.insert(0, "-");
  return text;
}

std::string Plain(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return fmt::format("{}", value);
}

// An empty result tells Any that the letter cannot be used for this value. A precision of -1 means
// none was given: F, N and P then use 2 places, and D adds no padding.
std::string Standard(double value, char letter, int precision, bool integral) {
  const bool negative = value < 0;
  const double magnitude = std::fabs(value);
  std::string body;
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'D': {
      if (!integral) return {};
      Digits d = RoundDigits(magnitude, 0);
      body = d.whole;
      // The padding counts digits without the sign, so -42 in "D5" gives "-00042".
      if (precision > static_cast<int>(body.size())) body.insert(0, static_cast<size_t>(precision) - body.size(), '0');
      break;
    }
    case 'F':
    case 'N': {
      Digits d = RoundDigits(magnitude, precision < 0 ? 2 : precision);
      const bool n = std::toupper(static_cast<unsigned char>(letter)) == 'N';
      body = (n ? Group(d.whole) : d.whole) + (d.fraction.empty() ? "" : "." + d.fraction);
      // Returns before the sign is added: -0.001 in "F2" prints "0.00".
      if (AllZero(d)) return body;
      break;
    }
    case 'P': {
      Digits d = RoundDigits(magnitude * 100, precision < 0 ? 2 : precision);
      body = Group(d.whole) + (d.fraction.empty() ? "" : "." + d.fraction) + " %";
      if (AllZero(d)) return body;
      break;
    }
    case 'G':
      if (precision <= 0) return Plain(value);
      body = fmt::format("{:.{}g}", magnitude, precision);
      break;
    default:
      return {};
  }
  return negative ? "-" + body : body;
}

std::string Any(double value, std::string_view format, bool integral) {
  // Comes first because neither the digit routines nor the cast to int64_t can take a NaN or an
  // infinity.
  if (std::isnan(value) || std::isinf(value)) return Plain(value);
  if (format.empty()) return integral ? fmt::format("{}", static_cast<int64_t>(value)) : Plain(value);
  if (std::isalpha(static_cast<unsigned char>(format[0]))) {
    bool digitsOnly = format.size() <= 3;
    for (size_t i = 1; i < format.size(); ++i)
      digitsOnly = digitsOnly && std::isdigit(static_cast<unsigned char>(format[i]));
    if (digitsOnly) {
      // At most two digits reach stoi here, so it cannot overflow.
      const int precision = format.size() > 1 ? std::stoi(std::string(format.substr(1))) : -1;
      std::string s = Standard(value, format[0], precision, integral);
      if (s.empty()) {
        Log::Errorf("NumberFormat: the format \"{}\" cannot be used for this number; written in plain digits", format);
        return integral ? fmt::format("{}", static_cast<int64_t>(value)) : Plain(value);
      }
      return s;
    }
  }
  return Custom(value, format);
}

}  // namespace

// A double is never treated as integral, so "D" is logged and falls back to plain digits.
std::string Format(double value, std::string_view format) { return Any(value, format, false); }

std::string Format(int64_t value, std::string_view format) {
  // Beyond 2^53 a double loses digits: plain and grouped forms are made from the integer itself.
  if (format.empty() || format == "0" || format == "D" || format == "d") return fmt::format("{}", value);
  return Any(static_cast<double>(value), format, true);
}

}  // namespace hr::NumberFormat
