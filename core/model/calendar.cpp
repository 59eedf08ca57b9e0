// Calendar arithmetic on ICU: one short-lived ICU calendar per operation.
#include "core/model/calendar.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include <unistd.h>

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace brimwell {
namespace {

// ICU's host zone detection reads the environment and /etc/localtime into process-wide
// buffers without a lock of its own.
std::mutex hostZoneMutex;

// An ICU calendar for the length of one operation: ICU calendars carry mutable state and
// must not be shared between threads. Midnight resolves to the first instant of the day both
// when it occurs twice (a DST change back at midnight) and when it is skipped (a change
// forward at midnight, where the day starts at 01:00).
class Scratch {
 public:
  explicit Scratch(const icu::TimeZone& zone) : calendar_(zone, icu::Locale::getRoot(), status_) {
    calendar_.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    calendar_.setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  }

  // Whole seconds only: ICU works in milliseconds and would drop a sub-millisecond part.
  void set(double wholeSeconds) {
    if (!std::isfinite(wholeSeconds)) status_ = U_ILLEGAL_ARGUMENT_ERROR;
    if (U_SUCCESS(status_))
      calendar_.setTime((wholeSeconds + Instant::kUnixOffset) * 1000, status_);
  }
  void toStartOfDay() {
    calendar_.set(UCAL_HOUR_OF_DAY, 0);
    calendar_.set(UCAL_MINUTE, 0);
    calendar_.set(UCAL_SECOND, 0);
    calendar_.set(UCAL_MILLISECOND, 0);
  }
  void addDays(int days) {
    if (U_SUCCESS(status_)) calendar_.add(UCAL_DATE, days, status_);
  }
  // Seconds since the reference date, or nothing when any step failed.
  std::optional<double> get() {
    if (U_FAILURE(status_)) return std::nullopt;
    const UDate millis = calendar_.getTime(status_);
    if (U_FAILURE(status_)) return std::nullopt;
    return millis / 1000 - Instant::kUnixOffset;
  }

 private:
  UErrorCode status_ = U_ZERO_ERROR;
  icu::GregorianCalendar calendar_;
};

}  // namespace

Calendar::Calendar(std::shared_ptr<const icu::TimeZone> zone) : zone_(std::move(zone)) {}

Calendar Calendar::current() {
  // ICU reads the target of /etc/localtime once per process and keeps it, so when TZ is not
  // set the link is read here on every call: a zone changed in the system settings is then
  // seen at once. Whatever ICU detects from TZ or elsewhere stays the fallback.
  if (std::getenv("TZ") == nullptr) {
    char target[PATH_MAX];
    const ssize_t length = readlink("/etc/localtime", target, sizeof target - 1);
    if (length > 0) {
      const std::string_view link(target, static_cast<size_t>(length));
      constexpr std::string_view marker = "zoneinfo/";
      if (const size_t at = link.rfind(marker); at != std::string_view::npos) {
        if (auto calendar = named(link.substr(at + marker.size()))) return *calendar;
      }
    }
  }
  std::lock_guard lock(hostZoneMutex);
  return Calendar(std::shared_ptr<const icu::TimeZone>(icu::TimeZone::detectHostTimeZone()));
}

std::optional<Calendar> Calendar::named(std::string_view zoneId) {
  const auto id = icu::UnicodeString::fromUTF8(
      icu::StringPiece(zoneId.data(), static_cast<int32_t>(zoneId.size())));
  std::shared_ptr<const icu::TimeZone> zone(icu::TimeZone::createTimeZone(id));
  icu::UnicodeString resolved;
  // ICU answers an id it does not know with a GMT zone named "Etc/Unknown".
  if (!zone || zone->getID(resolved) == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) {
    return std::nullopt;
  }
  return Calendar(std::move(zone));
}

Instant Calendar::startOfDay(Instant t) const {
  Scratch scratch(*zone_);
  scratch.set(std::floor(t.seconds));
  scratch.toStartOfDay();
  const auto result = scratch.get();
  return result ? Instant{*result} : t;
}

Instant Calendar::addingDays(Instant t, int days) const {
  const double whole = std::floor(t.seconds);
  Scratch scratch(*zone_);
  scratch.set(whole);
  scratch.addDays(days);
  const auto result = scratch.get();
  // Whole seconds went through ICU; the fraction is put back unchanged.
  return result ? Instant{*result + (t.seconds - whole)} : t.advanced(days * 86400.0);
}

Instant Calendar::addingHours(Instant t, int hours) const { return t.advanced(hours * 3600.0); }

std::vector<Instant> Calendar::dayStarts(Instant from, Instant until) const {
  std::vector<Instant> starts;
  Scratch scratch(*zone_);
  scratch.set(std::floor(from.seconds));
  scratch.toStartOfDay();
  for (auto day = scratch.get(); day && Instant{*day} < until; day = scratch.get()) {
    if (!starts.empty() && !(starts.back() < Instant{*day})) break;  // no progress: give up
    starts.push_back(Instant{*day});
    // Adding a day keeps the wall-clock time, which is 01:00 after a skipped midnight;
    // snapping to the start of the day keeps every later row at midnight.
    scratch.addDays(1);
    scratch.toStartOfDay();
  }
  return starts;
}

std::string Calendar::zoneId() const {
  icu::UnicodeString id;
  zone_->getID(id);
  std::string text;
  id.toUTF8String(text);
  return text;
}

}  // namespace brimwell
