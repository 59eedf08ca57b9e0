// A point in time, kept exactly as the index cache stores it.
#pragma once

#include <compare>

namespace brimwell {

// Seconds since 2001-01-01 00:00:00 UTC as a double: the index cache writes instants in this
// form, and cached events are compared with freshly read ones for equality, so the in-memory
// value is the stored double itself rather than a conversion of it.
struct Instant {
  double seconds = 0;

  // Seconds between 1970-01-01 and 2001-01-01.
  static constexpr double kUnixOffset = 978307200.0;
  // 0001-01-01 00:00:00 UTC: earlier than anything a log can hold.
  static constexpr double kDistantPast = -63113904000.0;

  static constexpr Instant fromUnix(double unixSeconds) { return {unixSeconds - kUnixOffset}; }
  static constexpr Instant distantPast() { return {kDistantPast}; }
  // The current wall-clock time.
  static Instant now();

  constexpr double unixSeconds() const { return seconds + kUnixOffset; }
  constexpr Instant advanced(double bySeconds) const { return {seconds + bySeconds}; }

  friend constexpr auto operator<=>(Instant, Instant) = default;
};

}  // namespace brimwell
