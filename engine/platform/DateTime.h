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
  static std::optional<DateTime> Parse(const std::string& text);
  bool operator==(const DateTime&) const = default;

  // For tests: a fixed clock (unset with nullopt).
  static void SetFakeNow(std::optional<int64_t> unixSeconds);
};

int64_t UnixSecondsNow();

}  // namespace hr
