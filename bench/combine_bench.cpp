// Building the combined list from many files' events, as a warm start does: on one thread and
// spread over a pool.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <span>
#include <vector>

#include "bench/synthetic_events.h"
#include "core/index/combine_events.h"
#include "core/index/thread_pool.h"

namespace brimwell {
namespace {

// The synthetic history cut into sessions of about 75 events, each file a stretch of
// consecutive events, the files in a shuffled (discovery) order; one event in a hundred is
// also carried by a second file, as a resumed session carries earlier responses.
const std::vector<std::vector<Event>>& sessionFiles() {
  static const std::vector<std::vector<Event>> files = [] {
    std::vector<Event> events = bench::syntheticEvents(true);
    std::mt19937_64 random(5);
    std::vector<std::vector<Event>> out;
    for (size_t i = 0; i < events.size();) {
      const size_t length = std::min<size_t>(50 + random() % 50, events.size() - i);
      out.emplace_back(events.begin() + static_cast<ptrdiff_t>(i),
                       events.begin() + static_cast<ptrdiff_t>(i + length));
      i += length;
    }
    for (size_t i = 0; i < events.size() / 100; ++i) {
      out[random() % out.size()].push_back(events[random() % events.size()]);
    }
    std::shuffle(out.begin(), out.end(), random);
    return out;
  }();
  return files;
}

void BM_CombineEvents(benchmark::State& bench) {
  const auto workers = static_cast<size_t>(bench.range(0));
  // The first of every `range(1)` files: a smaller home.
  const auto& files = sessionFiles();
  std::vector<std::span<const Event>> spans;
  for (size_t f = 0; f < files.size(); f += static_cast<size_t>(bench.range(1))) {
    spans.emplace_back(files[f]);
  }
  ThreadPool pool(workers);
  size_t events = 0;
  for (auto _ : bench) {
    CombinedEvents combined = combineEvents(spans, workers > 1 ? &pool : nullptr, workers);
    events = combined.events.size();
    benchmark::DoNotOptimize(combined);
  }
  bench.SetItemsProcessed(bench.iterations() * static_cast<int64_t>(events));
  bench.counters["files"] = static_cast<double>(spans.size());
}
BENCHMARK(BM_CombineEvents)
    ->ArgsProduct({{1, 8}, {1, 7}})
    ->ArgNames({"workers", "every"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace brimwell

BENCHMARK_MAIN();
