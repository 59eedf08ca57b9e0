// Remaining-time texts, and fixed-pattern dates through a per-thread formatter cache.
#include "app/state/date_text.h"

#include <cmath>
#include <memory>
#include <optional>
#include <unordered_map>

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "core/model/calendar.h"

namespace brimwell {
namespace {

struct CachedFormatter {
  std::unique_ptr<icu::SimpleDateFormat> formatter;  // null when ICU rejected the pattern
  std::string zone;                                  // the zone it is set to
};

// Formatters are costly to create and views format dates on every redraw; ICU formatters
// carry mutable state, so each thread has its own.
std::unordered_map<std::string, CachedFormatter>& threadFormatters() {
  thread_local std::unordered_map<std::string, CachedFormatter> formatters;
  return formatters;
}

std::unique_ptr<icu::TimeZone> zoneNamed(const std::string& id) {
  return std::unique_ptr<icu::TimeZone>(
      icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
}

// "2d 5h", or "2d" when the smaller unit is zero.
std::string twoUnits(int64_t large, char largeUnit, int64_t small, char smallUnit) {
  std::string text = std::to_string(large);
  text += largeUnit;
  if (small != 0) {
    text += ' ';
    text += std::to_string(small);
    text += smallUnit;
  }
  return text;
}

// Whether a time left of `seconds` is no finite time to show.
bool unbounded(double seconds) { return !std::isfinite(seconds) || seconds >= 0x1p63; }

// The whole minutes left, rounded up; 0 once the target has passed.
int64_t minutesLeft(double seconds) {
  return static_cast<int64_t>(std::ceil(std::max(seconds, 0.0) / 60));
}

// The text of `minutes` whole minutes left.
std::string minutesText(int64_t minutes) {
  const int64_t days = minutes / 1440;
  const int64_t hours = minutes / 60 - days * 24;
  if (minutes >= 1440) return twoUnits(days, 'd', hours, 'h');
  if (hours < 1) return twoUnits(minutes % 60, 'm', 0, 'm');
  return twoUnits(hours, 'h', minutes % 60, 'm');
}

}  // namespace

std::string remaining(Instant target, Instant current) {
  const double seconds = target.seconds - current.seconds;
  if (unbounded(seconds)) return "\u2014";
  return minutesText(minutesLeft(seconds));
}

std::optional<Instant> remainingChanges(Instant target, Instant current) {
  const double seconds = target.seconds - current.seconds;
  if (unbounded(seconds)) return std::nullopt;
  const int64_t minutes = minutesLeft(seconds);
  if (minutes == 0) return std::nullopt;  // "0m" from now on
  // The count of minutes left falls by one at each whole minute before the target, and each
  // text holds over a run of consecutive counts (a minute, or an hour once days are shown):
  // halve towards the largest count below this one that reads differently. 0 always does.
  const std::string shown = minutesText(minutes);
  int64_t differs = 0;
  int64_t same = minutes;
  while (same - differs > 1) {
    const int64_t middle = differs + (same - differs) / 2;
    (minutesText(middle) == shown ? same : differs) = middle;
  }
  // The count becomes `differs` the moment exactly that many minutes are left.
  return target.advanced(-60.0 * static_cast<double>(differs));
}

std::string formatted(Instant date, std::string_view pattern) {
  std::string key = "Brimwell.date.";
  key += pattern;
  CachedFormatter& cached = threadFormatters()[key];
  // The system zone is read on every call so that a formatter follows a change of it.
  const std::string zone = Calendar::current().zoneId();
  if (!cached.formatter) {
    UErrorCode status = U_ZERO_ERROR;
    const auto text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size())));
    auto formatter =
        std::make_unique<icu::SimpleDateFormat>(text, icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return {};
    cached.formatter = std::move(formatter);
  }
  if (cached.zone != zone) {
    cached.formatter->adoptTimeZone(zoneNamed(zone).release());
    cached.zone = zone;
  }
  icu::UnicodeString text;
  cached.formatter->format(date.unixSeconds() * 1000, text);
  std::string result;
  text.toUTF8String(result);
  return result;
}

std::string withYear(std::string_view pattern) {
  const size_t month = pattern.find("MMM d");  // also inside "MMMM d"
  if (month == std::string_view::npos || pattern.find('y') != std::string_view::npos) {
    return std::string(pattern);
  }
  size_t day = month + 5;  // just after the day's first letter
  while (day < pattern.size() && pattern[day] == 'd') ++day;
  std::string result(pattern.substr(0, day));
  result += ", yyyy";
  result += pattern.substr(day);
  return result;
}

std::string formatted(Instant date, std::string_view pattern, Instant now) {
  if (formatted(date, "yyyy") == formatted(now, "yyyy")) return formatted(date, pattern);
  return formatted(date, withYear(pattern));
}

size_t cachedDateFormatters() { return threadFormatters().size(); }

}  // namespace brimwell
