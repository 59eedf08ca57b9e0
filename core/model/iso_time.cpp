// A hand-written ISO 8601 parser: it runs once per usage line, so it must not allocate.
#include "core/model/iso_time.h"

#include <cstdint>

namespace brimwell {
namespace {

// Reads exactly `count` decimal digits at `pos`; -1 when any of them is not a digit.
constexpr int digits(std::string_view s, size_t pos, size_t count) {
  if (pos + count > s.size()) return -1;
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

constexpr bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr int daysInMonth(int year, int month) {
  constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : lengths[month - 1];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian calendar), for the
// years 0...9999 that four digits can hold. Counted from year -400 so that every quantity is
// unsigned and the divisions by constants compile to multiplications.
constexpr int64_t daysFromCivil(uint32_t y, uint32_t m, uint32_t d) {
  y = y + 400 - (m <= 2);
  const uint32_t era = y / 400;
  const uint32_t yoe = y - era * 400;
  const uint32_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const uint32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return int64_t{era} * 146097 + doe - 719468 - 146097;
}
static_assert(daysFromCivil(1970, 1, 1) == 0);
static_assert(daysFromCivil(2001, 1, 1) == 11323);
static_assert(daysFromCivil(0, 1, 1) == -719528);

}  // namespace

std::optional<Instant> isoTime(std::string_view s) {
  // Fixed part: YYYY-MM-DDTHH:MM:SS. The refusals are marked unlikely: without that, GCC
  // guesses the date arithmetic below to be cold and compiles its divisions by constants as
  // real divisions.
  if (s.size() < 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':')
      [[unlikely]] {
    return std::nullopt;
  }
  const int year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
  const int hour = digits(s, 11, 2), minute = digits(s, 14, 2), second = digits(s, 17, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
      [[unlikely]] {
    return std::nullopt;
  }

  size_t pos = 19;
  int64_t fraction = 0, scale = 1;
  if (s[pos] == '.') {
    ++pos;
    const size_t first = pos;
    for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos) {
      if (scale < 1'000'000'000) {  // nanoseconds are as fine as any tool writes
        fraction = fraction * 10 + (s[pos] - '0');
        scale *= 10;
      }
    }
    if (pos == first) return std::nullopt;
  }

  if (pos >= s.size()) return std::nullopt;
  int64_t offsetSeconds = 0;
  if (s[pos] == 'Z') {
    ++pos;
  } else if (s[pos] == '+' || s[pos] == '-') {
    const int sign = s[pos] == '+' ? 1 : -1;
    ++pos;
    const int oh = digits(s, pos, 2);
    if (oh < 0 || oh > 23) return std::nullopt;
    pos += 2;
    int om = 0;
    if (pos < s.size()) {
      if (s[pos] == ':') ++pos;
      om = digits(s, pos, 2);
      if (om < 0 || om > 59) return std::nullopt;
      pos += 2;
    }
    offsetSeconds = sign * (oh * 3600 + om * 60);
  } else {
    return std::nullopt;
  }
  if (pos != s.size()) return std::nullopt;

  // The checks above leave year, month and day non-negative.
  const int64_t days = daysFromCivil(static_cast<uint32_t>(year), static_cast<uint32_t>(month),
                                     static_cast<uint32_t>(day));
  const int64_t unixWhole = days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds;
  const int64_t sinceReference = unixWhole - static_cast<int64_t>(Instant::kUnixOffset);
  double seconds = static_cast<double>(sinceReference);
  if (fraction != 0) seconds += static_cast<double>(fraction) / static_cast<double>(scale);
  return Instant{seconds};
}

}  // namespace brimwell
