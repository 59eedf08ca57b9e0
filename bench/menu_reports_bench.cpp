// Milliseconds to build the four period reports over a million events spread over 120 days,
// and what taking one appended response into them costs instead.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/state/menu_reports.h"
#include "bench/synthetic_events.h"
#include "core/model/calendar.h"

namespace {

using brimwell::Event;
using brimwell::bench::kNow;
using brimwell::bench::syntheticEvents;

void buildMenuReports(benchmark::State& state) {
  static const std::vector<Event> events = syntheticEvents(true, 7);
  const auto calendar = brimwell::Calendar::named("America/New_York");
  int64_t included = 0;
  for (auto _ : state) {
    const brimwell::MenuReports reports(events, kNow, *calendar);
    included = reports.quarter.total.requests;
    benchmark::DoNotOptimize(reports);
  }
  state.counters["quarter"] = static_cast<double>(included);
}
BENCHMARK(buildMenuReports)->Unit(benchmark::kMillisecond);

// A refresh that appended one response to the same list: the reports take it in.
void takeInOneResponse(benchmark::State& state) {
  static const auto events = std::make_shared<const std::vector<Event>>(syntheticEvents(true, 7));
  const auto calendar = brimwell::Calendar::named("America/New_York");
  brimwell::Snapshot before;
  before.events = brimwell::EventList(events, events->size() - 1);
  before.origin = 1;
  brimwell::Snapshot after = before;
  after.events = brimwell::EventList(events);
  const brimwell::MenuReports reports = brimwell::MenuReports().updated(before, kNow, *calendar);
  int64_t included = 0;
  for (auto _ : state) {
    const brimwell::MenuReports next = reports.updated(after, kNow.advanced(1), *calendar);
    included = next.quarter.total.requests;
    benchmark::DoNotOptimize(next);
  }
  state.counters["quarter"] = static_cast<double>(included);
}
BENCHMARK(takeInOneResponse)->Unit(benchmark::kMicrosecond);

// What a tick costs when nothing changed: the validity check, reading the system zone.
void checkValidity(benchmark::State& state) {
  const auto calendar = brimwell::Calendar::named("America/New_York");
  const brimwell::MenuReports reports({}, kNow, *calendar);
  for (auto _ : state) benchmark::DoNotOptimize(reports.valid(kNow.advanced(60)));
}
BENCHMARK(checkValidity)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
