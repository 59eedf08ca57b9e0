// Choosing the empty state.
#include "app/dashboard/activity_empty_state.h"

#include "app/state/date_text.h"

namespace brimwell {

std::optional<Instant> lastActivity(const EventList& events, Instant now) {
  // Counting from size() and reading i - 1 keeps the unsigned index from wrapping below zero, and
  // an empty list skips the loop. With times 10, 20 and 30 and now at 25, the result is 20.
  for (size_t i = events.size(); i > 0; --i) {
    if (events[i - 1].time <= now) return events[i - 1].time;
  }
  return std::nullopt;
}

std::optional<Period> widerPeriod(Instant activity, Period period, const MenuReports& reports) {
  // The first match is returned, so it is the shortest only while allPeriods runs from short to
  // long.
  for (Period wider : allPeriods) {
    if (rawValue(wider) > rawValue(period) && activity >= reports.of(wider).start) return wider;
  }
  return std::nullopt;
}

ActivityEmptyState emptyActivity(const std::optional<Snapshot>& snapshot,
                                 std::optional<Provider> filter, Period period, Instant now,
                                 const MenuReports& reports) {
  ActivityEmptyState state;
  if (!snapshot || snapshot->events.empty()) {
    state.symbol = true;
    // The snapshot is tested again because this branch also covers having none.
    if (snapshot && (snapshot->skipped >= 1 || snapshot->invalid >= 1)) {
      state.title = "Couldn\u2019t read local usage";
      state.message = "Check that your local sessions are available, then refresh.";
    } else {
      state.title = "No local usage yet";
      state.message = "Run a task in Claude Code or Codex on this computer, then refresh.";
    }
    state.action = ActivityEmptyState::Action::refresh;
    state.button = "Refresh";
    return state;
  }
  // Comes before the search for the last activity, so with a filter set the message stays empty.
  if (filter) {
    state.title = "No " + std::string(displayName(*filter)) + " usage in this period";
    state.action = ActivityEmptyState::Action::showBothProviders;
    state.button = "Show both providers";
    return state;
  }
  state.title = "No usage in this period";
  const std::optional<Instant> activity = lastActivity(snapshot->events, now);
  // Every event lies after now, so the title stands alone, without message or button.
  if (!activity) return state;
  state.message = "Last recorded activity on " + formatted(*activity, "MMM d, yyyy") + ".";
  // If no wider period reaches the activity, the message stays and no button is offered.
  if (const std::optional<Period> wider = widerPeriod(*activity, period, reports)) {
    state.action = ActivityEmptyState::Action::showDays;
    state.button = "Show " + std::to_string(rawValue(*wider)) + " days";
    state.period = *wider;
  }
  return state;
}

}  // namespace brimwell
