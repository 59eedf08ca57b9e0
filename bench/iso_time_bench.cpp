// Nanoseconds per timestamp parse, for the shapes the session logs hold.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/model/iso_time.h"

namespace {

void parse(benchmark::State& state, std::vector<std::string> texts) {
  size_t i = 0;
  for (auto _ : state) {
    auto parsed = brimwell::isoTime(texts[i]);
    benchmark::DoNotOptimize(parsed);
    if (++i == texts.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

// Milliseconds and "Z", the common log form.
BENCHMARK_CAPTURE(parse, milliseconds_z,
                  std::vector<std::string>{"2026-03-08T14:30:15.123Z", "2026-03-08T14:31:02.908Z",
                                           "2026-03-09T01:05:59.004Z", "2025-12-31T23:59:59.999Z"});
// Microseconds and a numeric offset.
BENCHMARK_CAPTURE(parse, microseconds_offset,
                  std::vector<std::string>{"2026-03-08T14:30:15.123456+02:00",
                                           "2026-03-08T09:31:02.908000-05:00"});
// No fraction.
BENCHMARK_CAPTURE(parse, whole_seconds_z, std::vector<std::string>{"2026-03-08T14:30:15Z"});
// A text that is refused early.
BENCHMARK_CAPTURE(parse, refused, std::vector<std::string>{"2026-03-08 14:30:15"});

}  // namespace

BENCHMARK_MAIN();
