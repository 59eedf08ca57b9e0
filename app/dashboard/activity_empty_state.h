// What the activity section says when it has no bars to draw, and the way out it offers.
#pragma once

#include <optional>
#include <string>

#include "app/state/menu_reports.h"
#include "app/state/period.h"
#include "core/index/snapshot.h"
#include "core/model/instant.h"
#include "core/model/provider.h"

namespace brimwell {

struct ActivityEmptyState {
  enum class Action { none, refresh, showBothProviders, showDays };

  bool symbol = false;  // the chart symbol above the title: nothing has been read at all
  std::string title;
  std::string message;  // the muted line below the title; empty for none
  Action action = Action::none;
  std::string button;             // the action's title; empty with no action
  Period period = Period::today;  // the period that showDays switches to

  friend bool operator==(const ActivityEmptyState&, const ActivityEmptyState&) = default;
};

// The time of the newest event at or before `now`, walking from the end of the time-ordered
// list; absent when there is none.
std::optional<Instant> lastActivity(const EventList& events, Instant now);

// The shortest period longer than `period` (by the start of its report in `reports`) that
// reaches back to `activity`; absent when none does.
std::optional<Period> widerPeriod(Instant activity, Period period, const MenuReports& reports);

// The empty state of a period without responses. Without data (no snapshot, or one without
// events) it tells how to get some, or, when the last refresh skipped files or found
// invalid records, that reading failed, and offers a refresh. With data it blames the
// provider filter (offering both providers), or names the last activity and the shortest
// wider period that shows it.
ActivityEmptyState emptyActivity(const std::optional<Snapshot>& snapshot,
                                 std::optional<Provider> filter, Period period, Instant now,
                                 const MenuReports& reports);

}  // namespace brimwell
