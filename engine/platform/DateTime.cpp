/*
 * Converts between Unix seconds and calendar fields, and reads and writes dates as text.
 * UnixTimeNow is the one place that picks between the system clock and a fake one, so
 * UnixSecondsNow, UtcNow and Now all follow a fake time. Parse moves a Reader through date, time
 * and zone in that order, checks the ranges with Valid, then goes through ToUnixSeconds and
 * FromUnixSeconds to apply the zone. Only Now asks the C library for the local time zone.
 */
#include "engine/platform/DateTime.h"

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "engine/core/ProcessState.h"

namespace hr {

namespace {
// Unset means the system clock is used.
std::optional<double> g_fake;

// Days from civil date (Howard Hinnant's algorithm), independent of the C library's time zone.
int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
  // Years are counted from March, so the leap day falls at the very end of a year; January and
  // February belong to the year before.
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, 719468 the days from 0000-03-01 to 1970-01-01. For
  // 1970-01-01 era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
  return static_cast<int64_t>(era) * 146097 + static_cast<int64_t>(doe) - 719468;
}
}  // namespace

void DateTime::SetFakeNow(std::optional<double> s) { g_fake = s; }

// Floors rather than truncates, so a time before 1970 such as -0.5 becomes -1, in step with
// FromUnixSeconds.
int64_t UnixSecondsNow() { return static_cast<int64_t>(std::floor(UnixTimeNow())); }

double UnixTimeNow() {
  if (g_fake) return *g_fake;
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

DateTime DateTime::FromUnixSeconds(int64_t s) {
  int64_t days = s / 86400;
  int64_t rem = s % 86400;
  // Division truncates toward zero, so negative times need a borrow: -1 gives day 0 and rem -1,
  // corrected to day -1 and 86399, which is 1969-12-31 23:59:59.
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  // Takes out the leap days before dividing by 365. The last term matters on the final day of an
  // era: doe 146096 gives 145999 / 365 = 399, where 146000 would give year 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  DateTime t;
  // Undoes the March-based year: January and February move on to the next calendar year.
  t.year = static_cast<int>(y + (m <= 2));
  t.month = static_cast<int>(m);
  t.day = static_cast<int>(d);
  t.hour = static_cast<int>(rem / 3600);
  t.minute = static_cast<int>(rem % 3600 / 60);
  t.second = static_cast<int>(rem % 60);
  return t;
}

// Reads the fields as UTC without consulting utc; Parse relies on this when it subtracts an
// offset.
int64_t DateTime::ToUnixSeconds() const {
  return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 +
         minute * 60 + second;
}

DateTime DateTime::UtcNow() { return FromUnixSeconds(UnixSecondsNow()); }

DateTime DateTime::Now() {
  const std::time_t t = static_cast<std::time_t>(UnixSecondsNow());
  std::tm tm{};
  localtime_r(&t, &tm);
  DateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  // The defaulted operator== compares this flag too, so a local time never equals a UTC one, even
  // with the same fields.
  d.utc = false;
  return d;
}

std::string DateTime::ToString() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

namespace {

// A cursor over date text. Number leaves the position untouched when it fails; the whole parse
// fails with any other reader.
struct Reader {
  std::string_view text;
  size_t pos = 0;

  bool AtEnd() const { return pos >= text.size(); }
  char Peek() const { return AtEnd() ? '\0' : text[pos]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++pos;
    return true;
  }
  // Between minDigits and maxDigits decimal digits.
  std::optional<int> Number(int minDigits, int maxDigits) {
    int value = 0, digits = 0;
    size_t p = pos;
    while (p < text.size() && digits < maxDigits && std::isdigit(static_cast<unsigned char>(text[p]))) {
      value = value * 10 + (text[p++] - '0');
      ++digits;
    }
    if (digits < minDigits) return std::nullopt;
    // More digits than allowed is not a number of this field.
    if (p < text.size() && std::isdigit(static_cast<unsigned char>(text[p]))) return std::nullopt;
    // The position moves only on success, which lets ReadDate and ReadZone try one width and then
    // another from the same place.
    pos = p;
    return value;
  }
};

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// "yyyy-M-d", "yyyy/M/d", "yyyy.M.d" or the fixed culture's "M/d/yyyy".
bool ReadDate(Reader& r, DateTime& d) {
  // The four-digit year is tried first; "12/31/2024" fails there after two digits and falls
  // through to month first. Both separators must match, so "2024-01/05" is refused.
  const size_t start = r.pos;
  if (auto y = r.Number(4, 4)) {
    const char sep = r.Peek();
    if ((sep == '-' || sep == '/' || sep == '.') && r.Take(sep)) {
      auto m = r.Number(1, 2);
      if (m && r.Take(sep))
        if (auto day = r.Number(1, 2)) {
          d.year = *y, d.month = *m, d.day = *day;
          return true;
        }
    }
  }
  r.pos = start;
  auto m = r.Number(1, 2);
  if (m && r.Take('/'))
    if (auto day = r.Number(1, 2); day && r.Take('/'))
      if (auto y = r.Number(4, 4)) {
        d.year = *y, d.month = *m, d.day = *day;
        return true;
      }
  r.pos = start;
  return false;
}

// "H:mm", "H:mm:ss" or "H:mm:ss.fffffff" (the fraction is read and dropped: dates keep whole seconds).
bool ReadTime(Reader& r, DateTime& d) {
  auto h = r.Number(1, 2);
  if (!h || !r.Take(':')) return false;
  auto mi = r.Number(2, 2);
  if (!mi) return false;
  int sec = 0;
  if (r.Take(':')) {
    auto se = r.Number(2, 2);
    if (!se) return false;
    sec = *se;
    if (r.Take('.') || r.Take(','))
      if (!r.Number(1, 9)) return false;
  }
  // The fields are written only once the whole time has been read, so a failure leaves d
  // unchanged.
  d.hour = *h, d.minute = *mi, d.second = sec;
  return true;
}

// "Z", "+HH:mm", "+HHmm" or "+HH" (and "-"); the offset from UTC in seconds.
std::optional<int> ReadZone(Reader& r) {
  if (r.Take('Z') || r.Take('z')) return 0;
  const char sign = r.Peek();
  if (sign != '+' && sign != '-') return std::nullopt;
  ++r.pos;
  int h = 0, m = 0;
  // Four digits must be tried before two: "+0530" reads as 530, giving 5 h and 30 min, or 19800
  // seconds. On "+02:00" this attempt stops at the colon and the two-digit branch takes over.
  if (auto hhmm = r.Number(4, 4)) {
    h = *hhmm / 100;
    m = *hhmm % 100;
  } else if (auto hh = r.Number(2, 2)) {
    h = *hh;
    if (r.Take(':')) {
      auto mm = r.Number(2, 2);
      if (!mm) return std::nullopt;
      m = *mm;
    }
  } else {
    return std::nullopt;
  }
  if (h > 14 || m > 59) return std::nullopt;
  return (sign == '-' ? -1 : 1) * (h * 3600 + m * 60);
}

// The month test has to come before DaysInMonth, which uses the month as an array index.
bool Valid(const DateTime& d) {
  return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= DaysInMonth(d.year, d.month) && d.hour >= 0 && d.hour <= 23 && d.minute >= 0 && d.minute <= 59 &&
         d.second >= 0 && d.second <= 59;
}

}  // namespace

std::optional<DateTime> DateTime::Parse(const std::string& text) {
  std::string_view t = text;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  Reader r{t};
  DateTime d;
  if (!ReadDate(r, d)) return std::nullopt;
  if (!r.AtEnd()) {
    // The time follows a 'T' (ISO) or spaces.
    if (!r.Take('T') && !r.Take('t')) {
      if (!r.Take(' ')) return std::nullopt;
      while (r.Take(' ')) {
      }
    }
    if (!ReadTime(r, d)) return std::nullopt;
  }
  std::optional<int> offset;
  // A zone is accepted only straight after a time, and nothing may follow it. For example,
  // "2024-03-01T01:00+02:00" becomes 2024-02-29 23:00 UTC.
  if (!r.AtEnd()) {
    offset = ReadZone(r);
    if (!offset || !r.AtEnd()) return std::nullopt;
  }
  // Must precede the zone arithmetic, which would quietly roll February 30 over into March.
  if (!Valid(d)) return std::nullopt;
  // A text with a zone names one instant: it is given back in UTC.
  if (offset) d = FromUnixSeconds(d.ToUnixSeconds() - *offset);
  return d;
}

}  // namespace hr

namespace {
[[maybe_unused]] const bool kProcessReset =
    hr::OnProcessReset("DateTime", [] { hr::DateTime::SetFakeNow(std::nullopt); });
}  // namespace
