// Building the period reports and checking whether they are still current.
#include "app/state/menu_reports.h"

namespace brimwell {

MenuReports::MenuReports(std::span<const Event> events, Instant now)
    : MenuReports(events, now, Calendar::current()) {}

MenuReports::MenuReports(std::span<const Event> events, Instant now, const Calendar& calendar)
    : today(events, rawValue(Period::today), std::nullopt, now, calendar),
      week(events, rawValue(Period::week), std::nullopt, now, calendar),
      month(events, rawValue(Period::month), std::nullopt, now, calendar),
      quarter(events, rawValue(Period::quarter), std::nullopt, now, calendar),
      timeZone(calendar.zoneId()),
      timestamp(now) {
  // Reports stop at `now`; an event stamped later (a clock ahead of ours) must be counted
  // once it is due, so the earliest such time ends the validity of these reports.
  for (const Event& event : events) {
    if (now < event.time && (!nextEvent || event.time < *nextEvent)) nextEvent = event.time;
  }
}

bool MenuReports::valid(Instant date) const { return valid(date, Calendar::current()); }

bool MenuReports::valid(Instant date, const Calendar& current) const {
  if (date < timestamp) return false;     // the clock was set back
  if (!(date < today.end)) return false;  // past the next local midnight
  if (current.zoneId() != timeZone) return false;
  return !nextEvent || date < *nextEvent;
}

Instant MenuReports::validUntil() const {
  return nextEvent && *nextEvent < today.end ? *nextEvent : today.end;
}

const Report& MenuReports::of(Period period) const {
  switch (period) {
    case Period::week:
      return week;
    case Period::month:
      return month;
    case Period::quarter:
      return quarter;
    case Period::today:
      break;
  }
  return today;
}

Report MenuReports::dashboard(Period period, std::optional<Provider> provider) const {
  return of(period).filtered(provider);
}

}  // namespace brimwell
