// Fuzzes the ISO 8601 timestamp parser, checking what it accepts against the civil calendar
// of the standard library.
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/model/iso_time.h"
#include "fuzz/fuzz_support.h"

using namespace brimwell;

namespace {

// Turns `count` digits from `pos` into a number, so "12" at 5 gives 1 * 10 + 2 = 12. It checks
// neither length nor digits: callers must have done both.
int number(std::string_view text, size_t pos, size_t count) {
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<Instant> time = isoTime(text);
  if (!time) return 0;
  fuzz::check(std::isfinite(time->seconds), "an accepted timestamp is not finite");
  fuzz::check(text.size() >= 20, "a timestamp shorter than date, time and zone was accepted");
  // The indices leave out the separators at 4, 7, 10, 13 and 16. This has to come before the calls
  // of number(), which would turn any other character into a wrong value.
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) {
    fuzz::check(text[i] >= '0' && text[i] <= '9', "a date or time field holds a non-digit");
  }

  using namespace std::chrono;
  const year_month_day date{year{number(text, 0, 4)}, month{unsigned(number(text, 5, 2))},
                            day{unsigned(number(text, 8, 2))}};
  fuzz::check(date.ok(), "a date that is not in the calendar was accepted");
  const int hour = number(text, 11, 2), minute = number(text, 14, 2), second = number(text, 17, 2);
  fuzz::check(hour < 24 && minute < 60 && second < 60, "a time of day out of range was accepted");
  // The written date and time as seconds since 1970, read as if they were UTC. For a zone of
  // +05:30 the shift below is then -19800.
  const double wall = static_cast<double>(sys_days(date).time_since_epoch().count()) * 86400 +
                      hour * 3600 + minute * 60 + second;
  // The zone moves the instant by less than a day, the fraction by less than a second.
  const double shift = time->unixSeconds() - wall;
  fuzz::check(std::abs(shift) < 86400 + 1, "the instant is more than a day from the wall time");
  // One character is left after the 19 of date and time, which leaves no room for a numeric offset
  // or for a fraction with a zone.
  if (text.size() == 20) fuzz::check(shift == 0, "a whole-second UTC time is off");
  return 0;
}
