// The four period reports built together after a refresh, and how long they stay correct.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/state/menu_period.h"
#include "app/state/period.h"
#include "core/index/snapshot.h"
#include "core/model/calendar.h"
#include "core/model/event.h"
#include "core/model/instant.h"
#include "core/model/provider.h"
#include "core/model/report.h"

namespace brimwell {

// An immutable value: today (hourly), 7, 30 and 90 days (daily), all for both providers, so
// that switching a period or a provider filter only picks and narrows a report instead of
// going over the events again.
struct MenuReports {
  Report today;
  Report week;
  Report month;
  Report quarter;                    // the dashboard's 90 days
  std::string timeZone;              // zone of the calendar the reports were built in
  Instant timestamp;                 // the `now` they were built for
  std::optional<Instant> nextEvent;  // earliest event time after `timestamp`, if any

  // The snapshot list the reports were built over: its origin (Snapshot::origin) and how many
  // of its events. Absent for reports built over events of no snapshot.
  struct Source {
    uint64_t origin = 0;
    size_t events = 0;
    friend bool operator==(const Source&, const Source&) = default;
  };
  std::optional<Source> source;

  // Four empty reports laid out for the current time; what a store shows before any refresh.
  MenuReports() : MenuReports({}, Instant::now()) {}
  // Builds the four reports over `events` (any order) at `now` in the user's current
  // calendar. Expensive for a long history: meant for a background thread.
  MenuReports(std::span<const Event> events, Instant now);
  MenuReports(std::span<const Event> events, Instant now, const Calendar& calendar);

  // The reports of `snapshot`'s events at `now` in `calendar`, with `source` set. When these
  // reports were built over the first events of the same list (the same origin) and still
  // hold at `now`, they only take in the events after those: a refresh that appended a
  // response costs what the response does, not what the history does. Otherwise they are
  // built over every event. The result is the same either way.
  MenuReports updated(const Snapshot& snapshot, Instant now, const Calendar& calendar) const;

  // Whether the reports still describe the world at `date`: the clock has not gone back,
  // the day has not changed, the time zone is the same and no event that lay in the future
  // has become due. Four comparisons (plus reading the system zone), cheap enough for a tick.
  bool valid(Instant date) const;
  // The same with `current` standing for the user's current calendar.
  bool valid(Instant date, const Calendar& current) const;
  // The moment they stop being valid with the clock running on and the zone kept: the next
  // local midnight, or an event that lay in the future falling due if that comes first.
  Instant validUntil() const;

  // The report of a period.
  const Report& of(Period period) const;
  const Report& of(MenuPeriod period) const { return of(toPeriod(period)); }
  // The report of a period in days: 1, 7 and 30 as `of`; anything else is the 90 days.
  const Report& of(int days) const { return of(periodFromRaw(days).value_or(Period::quarter)); }

  // The report of a dashboard period narrowed to `provider`, or for both providers when it
  // is absent.
  Report dashboard(Period period, std::optional<Provider> provider) const;

  friend bool operator==(const MenuReports&, const MenuReports&) = default;

 private:
  // Moves `nextEvent` to the earliest of `events` after `timestamp`, if earlier.
  void noteLaterEvents(std::span<const Event> events);
};

}  // namespace brimwell
