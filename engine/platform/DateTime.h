// Date and time: UTC and local, Unix seconds, and text in one fixed culture (invariant, ISO-like),
// so saved dates read the same on every device.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hr {

struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  bool utc = true;

  static DateTime UtcNow();
  static DateTime Now();
  static DateTime FromUnixSeconds(int64_t seconds);
  int64_t ToUnixSeconds() const;
  // "yyyy-MM-dd HH:mm:ss"
  std::string ToString() const;
  // Lenient: "yyyy-MM-dd" (or with '/' or '.'), the fixed culture's "MM/dd/yyyy", each alone or
  // followed by a time "HH:mm[:ss[.fff]]" after a space or 'T', then an optional zone ("Z", "+02:00"),
  // which gives the instant in UTC. Impossible dates and times (Feb 30, 24:00) are refused.
  static std::optional<DateTime> Parse(const std::string& text);
  bool operator==(const DateTime&) const = default;

  // For tests: a fixed clock, in Unix seconds with a fraction (unset with nullopt).
  static void SetFakeNow(std::optional<double> unixSeconds);
};

// Whole Unix seconds of now (UTC).
int64_t UnixSecondsNow();
// Unix seconds of now with their fraction, for durations finer than a second.
double UnixTimeNow();

}  // namespace hr
