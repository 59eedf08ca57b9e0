// What `brimwell status` spends after its index is loaded: an unchanged refresh, the period
// reports and the text, JSON or waybar line, on the home named by BRIMWELL_BENCH_HOME (a
// generated one; its cache goes to a folder of this run's own).
//
//   BRIMWELL_BENCH_HOME=build/homes/h2g build/release/status_report_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/cli/status_command.h"

namespace {

std::unique_ptr<brimwell::StatusReporter> loadedReporter(brimwell::StatusFormat format) {
  const char* home = std::getenv("BRIMWELL_BENCH_HOME");
  if (home == nullptr) return nullptr;
  const auto cache = std::filesystem::temp_directory_path() / "brimwell-status-bench-cache";
  auto reporter = std::make_unique<brimwell::StatusReporter>(
      brimwell::StatusOptions{.days = 1, .format = format, .used = true, .watch = false},
      brimwell::StatusEnvironment{.home = home, .cache = cache});
  reporter->report();  // loads the index (cold or warm); what follows is the steady state
  return reporter;
}

void reportAfterLoad(benchmark::State& state) {
  const auto reporter = loadedReporter(static_cast<brimwell::StatusFormat>(state.range(0)));
  if (!reporter) {
    state.SkipWithError("set BRIMWELL_BENCH_HOME to a generated home");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(reporter->report());
}
BENCHMARK(reportAfterLoad)
    ->ArgName("format(0 text,1 json,2 waybar)")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
