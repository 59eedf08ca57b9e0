// Time in generated homes: milliseconds since 1970, civil dates and ISO 8601 text.
#include "bench/home/log_time.h"

#include <cmath>

#include "bench/home/number_text.h"
#include "core/model/iso_time.h"

namespace brimwell::bench {

Civil civil(int64_t ms) {
  int64_t days = ms >= 0 ? ms / kDay : (ms - kDay + 1) / kDay;
  int64_t rest = ms - days * kDay;
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  Civil c{};
  c.day = doy - (153 * mp + 2) / 5 + 1;
  c.month = mp < 10 ? mp + 3 : mp - 9;
  c.year = static_cast<int64_t>(yoe) + era * 400 + (c.month <= 2);
  c.hour = static_cast<unsigned>(rest / kHour);
  c.minute = static_cast<unsigned>(rest % kHour / kMinute);
  c.second = static_cast<unsigned>(rest % kMinute / kSecond);
  c.milli = static_cast<unsigned>(rest % kSecond);
  return c;
}

void appendDate(std::string& out, const Civil& c, char separator) {
  appendDigits(out, c.year, 4);
  out += separator;
  appendDigits(out, c.month, 2);
  out += separator;
  appendDigits(out, c.day, 2);
}

void appendTimeOfDay(std::string& out, const Civil& c, char separator) {
  appendDigits(out, c.hour, 2);
  out += separator;
  appendDigits(out, c.minute, 2);
  out += separator;
  appendDigits(out, c.second, 2);
}

void appendIso(std::string& out, int64_t ms) {
  const Civil c = civil(ms);
  appendDate(out, c, '-');
  out += 'T';
  appendTimeOfDay(out, c, ':');
  out += '.';
  appendDigits(out, c.milli, 3);
  out += 'Z';
}

std::optional<int64_t> isoMillis(std::string_view text) {
  const auto instant = isoTime(text);
  if (!instant) return std::nullopt;
  // The instant is a double of seconds since 2001, which cannot hold most fractions exactly
  // (".575" may read back as .574999…): round, never truncate. Up to the year 9999 the double
  // is exact to far better than half a millisecond.
  constexpr auto kUnixOffsetMs = static_cast<int64_t>(Instant::kUnixOffset) * 1000;
  return std::llround(instant->seconds * 1000) + kUnixOffsetMs;
}

}  // namespace brimwell::bench
