// One refresh as it runs on the store's background queue.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/state/menu_reports.h"
#include "app/state/store_environment.h"
#include "core/index/snapshot.h"
#include "core/model/instant.h"

namespace brimwell {

// What a refresh hands back to the main thread.
struct RefreshResult {
  Snapshot snapshot;
  Instant finished;                     // when the refresh finished, by the store's clock
  std::optional<MenuReports> prepared;  // absent when the current reports still hold
};

// Values captured on the main thread when the refresh was asked for; the job reads nothing
// else of the store.
struct RefreshJob {
  bool rebuild = false;
  bool urgent = false;  // a first load or a rebuild: the only refreshes that show progress
  std::optional<uint64_t> previousRevision;  // of the store's snapshot, if it has one
  MenuReports current;                       // the store's reports when the refresh began
  std::function<Snapshot(bool, const UsageIndex::Progress&)> refresh;
  // Set: the paths the watch saw change, for `refreshChanged` instead of `refresh`.
  std::optional<std::vector<std::string>> changed;
  std::function<Snapshot(const std::vector<std::string>&, const UsageIndex::Progress&)>
      refreshChanged;
  std::function<Instant()> clock;
  std::function<Calendar()> calendar;

  // Refreshes, then builds new reports unless the event list is the one the current reports
  // were built from and they are still valid; when the refresh only appended to that list,
  // the current reports take in the appended events (MenuReports::updated). `postProgress` receives
  // fractions of an urgent refresh, each at least 0.04 above the last one it received; it is never
  // called for other refreshes. Runs on the background thread; blocks until the refresh is done.
  // Running out of memory while building the reports fails the result as the index fails a
  // refresh: a snapshot with `outOfMemory` set and nothing else.
  RefreshResult run(const std::function<void(double)>& postProgress) const;
};

}  // namespace brimwell
