// What a Store takes from the world: the home directory, the clock, the calendar, the index.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/watch/log_watch.h"
#include "core/index/snapshot.h"
#include "core/index/usage_index.h"
#include "core/model/calendar.h"
#include "core/model/instant.h"

namespace brimwell {

// The defaults are the real ones; tests put in a generated home, a clock they move by hand
// and a scripted refresh. The functions are called on the main thread and on the store's
// background thread, so they must be safe to call from both.
struct StoreEnvironment {
  // Whose session logs are read. The application passes homeDirectory(), the same home the
  // command-line modes read.
  std::filesystem::path home;
  // The current time.
  std::function<Instant()> clock = &Instant::now;
  // The user's current calendar and time zone.
  std::function<Calendar()> calendar = &Calendar::current;
  // Stands in for the store's UsageIndex::refresh when set.
  std::function<Snapshot(bool rebuild, const UsageIndex::Progress& progress)> refresh;
  // Stands in for UsageIndex::refreshChanged when set; with only `refresh` set, a refresh
  // after a change is a plain one.
  std::function<Snapshot(const std::vector<std::string>& changed,
                         const UsageIndex::Progress& progress)>
      refreshChanged;
  // How the watch of the home's session logs coalesces, and the most watches it may take.
  LogWatch::Options watch;
};

}  // namespace brimwell
