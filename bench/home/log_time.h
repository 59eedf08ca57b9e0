// Time in generated homes: milliseconds since 1970, civil dates and ISO 8601 text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brimwell::bench {

// A generated home counts time in whole milliseconds since 1970-01-01 00:00:00 UTC, the
// resolution of the timestamps the tools write.
inline constexpr int64_t kSecond = 1000;
inline constexpr int64_t kMinute = 60 * kSecond;
inline constexpr int64_t kHour = 60 * kMinute;
inline constexpr int64_t kDay = 24 * kHour;

// The end of a generated history unless told otherwise.
inline constexpr std::string_view kDefaultNow = "2026-12-15T12:00:00Z";

// A UTC calendar date and time of day.
struct Civil {
  int64_t year;
  unsigned month, day, hour, minute, second, milli;
};

// The UTC date and time of `ms` milliseconds since 1970 (proleptic Gregorian calendar).
Civil civil(int64_t ms);

// Appends the date of `c` with `separator` between its parts: "2026-12-11", "2026/12/11".
void appendDate(std::string& out, const Civil& c, char separator);
// Appends the time of day of `c` to the second with `separator` between its parts: "10:13:09".
void appendTimeOfDay(std::string& out, const Civil& c, char separator);

// Appends `ms` as the tools write timestamps: "2026-12-11T10:13:09.575Z".
void appendIso(std::string& out, int64_t ms);

// Milliseconds since 1970 of an ISO 8601 timestamp, read with the index's own parser so that
// the generator accepts exactly what the readers accept; nothing when it does not parse.
// A fraction finer than a millisecond is rounded to the nearest millisecond.
std::optional<int64_t> isoMillis(std::string_view text);

}  // namespace brimwell::bench
