// Milliseconds to build one report over a million events spread over 120 days.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/synthetic_events.h"
#include "core/model/calendar.h"
#include "core/model/report.h"

namespace {

using brimwell::Event;
using brimwell::bench::kNow;
using brimwell::bench::syntheticEvents;

// Events lie 10.368 s apart (120 days over a million), about 8,333 to a day, yet each report is
// handed the full million whatever its days argument.
void buildReport(benchmark::State& state) {
  // Static, because the library calls this function again for each argument pair and while it
  // settles the iteration count; both sets are generated once, outside the timed loop.
  static const std::vector<Event> bySession = syntheticEvents(true);
  static const std::vector<Event> shuffled = syntheticEvents(false);
  const std::vector<Event>& events = state.range(1) ? bySession : shuffled;
  const auto calendar = brimwell::Calendar::named("America/New_York");
  const int days = static_cast<int>(state.range(0));
  int64_t included = 0;
  for (auto _ : state) {
    brimwell::Report report(events, days, std::nullopt, kNow, *calendar);
    // Overwritten on each pass rather than summed, so the counter doesn't grow with the iteration
    // count.
    included = report.total.requests;
    benchmark::DoNotOptimize(report);
  }
  state.counters["included"] = static_cast<double>(included);
}
// Eight runs: four day ranges, each with sessions 1 (runs of one model) and 0 (a model drawn per
// event).
BENCHMARK(buildReport)
    ->ArgNames({"days", "sessions"})
    ->ArgsProduct({{1, 7, 30, 90}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

// The fixed part of a build: the calendar work that lays out the buckets.
void buildEmptyReport(benchmark::State& state) {
  // With no events to go through, the time left is what a report costs regardless of history size.
  const std::vector<Event> none;
  const auto calendar = brimwell::Calendar::named("America/New_York");
  for (auto _ : state) {
    brimwell::Report report(none, static_cast<int>(state.range(0)), std::nullopt, kNow, *calendar);
    benchmark::DoNotOptimize(report);
  }
}
BENCHMARK(buildEmptyReport)->ArgName("days")->Arg(1)->Arg(90)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
