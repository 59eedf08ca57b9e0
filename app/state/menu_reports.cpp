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
  noteLaterEvents(events);
}

// Reports stop at `timestamp`; an event stamped later (a clock ahead of ours) must be counted
// once it is due, so the earliest such time ends the validity of these reports.
void MenuReports::noteLaterEvents(std::span<const Event> events) {
  for (const Event& event : events) {
    if (timestamp < event.time && (!nextEvent || event.time < *nextEvent)) nextEvent = event.time;
  }
}

MenuReports MenuReports::updated(const Snapshot& snapshot, Instant now,
                                 const Calendar& calendar) const {
  const std::span<const Event> events = snapshot.events.span();
  const Source built{snapshot.origin, events.size()};
  // Valid at `now`: the same day and zone, so the same buckets, and no event these reports
  // left out as later than their `now` has become due, so every event they counted or left
  // out stays counted or left out.
  if (source && snapshot.origin != 0 && source->origin == snapshot.origin &&
      source->events <= events.size() && valid(now, calendar)) {
    MenuReports next = *this;
    const std::span<const Event> added = events.subspan(source->events);
    next.timestamp = now;
    for (Report* report : {&next.today, &next.week, &next.month, &next.quarter}) {
      report->add(added, std::nullopt, now);
    }
    next.noteLaterEvents(added);
    next.source = built;
    return next;
  }
  MenuReports rebuilt(events, now, calendar);
  rebuilt.source = built;
  return rebuilt;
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
