// Calendar arithmetic in one time zone, on ICU.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

  std::string zoneId() const;

 private:
  explicit Calendar(std::shared_ptr<const icu::TimeZone> zone);
  std::shared_ptr<const icu::TimeZone> zone_;
};

}  // namespace brimwell
