// Calendar arithmetic in one time zone, on ICU.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/instant.h"

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace brimwell {

// A Gregorian calendar in a fixed time zone. A cheap value to copy; safe to use from several
// threads at once (each operation works on a calendar of its own).
class Calendar {
 public:
  // The user's current time zone, as the system reports it at the moment of the call.
  static Calendar current();
  // A named IANA zone such as "America/New_York"; nothing when ICU does not know it.
  static std::optional<Calendar> named(std::string_view zoneId);

  // The first instant of the calendar day holding `t`.
  Instant startOfDay(Instant t) const;
  // `t` moved by whole calendar days (the wall-clock time kept across DST changes).
  Instant addingDays(Instant t, int days) const;
  // `t` moved by whole hours of elapsed time.
  Instant addingHours(Instant t, int hours) const;
  // The first instants of the calendar days from the day holding `from` up to, not including,
  // `until`, ascending. Each is a true start of day even after a day whose midnight was
  // skipped by a DST change. One ICU calendar serves the whole row, which makes it the cheap
  // way to lay out the daily buckets of a report.
  std::vector<Instant> dayStarts(Instant from, Instant until) const;

  std::string zoneId() const;

 private:
  explicit Calendar(std::shared_ptr<const icu::TimeZone> zone);
  std::shared_ptr<const icu::TimeZone> zone_;
};

}  // namespace brimwell
