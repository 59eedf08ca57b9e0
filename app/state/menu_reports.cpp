// Building the period reports and checking whether they are still current.
#include "app/state/menu_reports.h"

namespace brimwell {

MenuReports::MenuReports(std::span<const Event> events, Instant now)
    : MenuReports(events, now, Calendar::current()) {}

MenuReports::MenuReports(std::span<const Event> events, Instant now, const Calendar& calendar)
    : today(events, 1, std::nullopt, now, calendar),
      week(events, 7, std::nullopt, now, calendar),
      month(events, 30, std::nullopt, now, calendar),
      quarter(events, 90, std::nullopt, now, calendar),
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

const Report& MenuReports::of(MenuPeriod period) const {
  switch (period) {
    case MenuPeriod::week:
      return week;
    case MenuPeriod::month:
      return month;
    case MenuPeriod::today:
      break;
  }
  return today;
}

const Report& MenuReports::of(int days) const {
  if (const auto period = menuPeriodFromRaw(days)) return of(*period);
  return quarter;
}

Report MenuReports::dashboard(int days, std::optional<Provider> provider) const {
  return of(days).filtered(provider);
}

}  // namespace brimwell
