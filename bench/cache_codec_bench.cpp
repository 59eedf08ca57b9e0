// Decoding and encoding one index cache file, as a warm start decodes thousands of them.
#include <benchmark/benchmark.h>

#include <string>

#include <simdjson.h>

#include "bench/synthetic_events.h"
#include "core/index/cache_codec.h"
#include "core/index/index_cache.h"

namespace brimwell {
namespace {

// A Codex session's state as the cache holds it: counters, a plan and 75 events.
FileState sessionState() {
  const std::vector<Event> events = bench::syntheticEvents(true);
  FileState state;
  state.offset = state.size = 131'211;
  state.modified = 1'788'932'716.071;
  state.session = 1'696'915'243'712'419'750;
  state.currentModel = "gpt-6.2-sol";
  state.previous = CodexCounts{3'922'286, 3'338'432, 0, 44'334, 16'204, 3'966'620};
  state.last = CodexCounts{133'324, 117'568, 0, 349, 279, 133'673};
  state.plan = Plan{.name = "Pro",
                    .observed = Instant{810'625'516.071},
                    .windows = {WindowLimit{300, 72.5, Instant{810'640'800}, std::nullopt},
                                WindowLimit{10'080, 22.9, Instant{810'691'200}, std::nullopt}}};
  state.events.assign(events.begin() + 5000, events.begin() + 5075);
  return state;
}

void BM_DecodeCacheFile(benchmark::State& bench) {
  const std::string text = *encodeFileState(sessionState());
  const simdjson::padded_string padded(text);
  for (auto _ : bench) {
    auto state = decodePaddedFileState(std::string_view(padded.data(), padded.size()));
    benchmark::DoNotOptimize(state);
  }
  bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_DecodeCacheFile);

// The digest check a load makes before decoding, on the same file. The seal here does not
// match, which costs the same: the digest of the JSON bytes is computed either way.
void BM_CheckCacheFileSeal(benchmark::State& bench) {
  const std::string text = *encodeFileState(sessionState()) + "\n0000000000000000";
  for (auto _ : bench) {
    auto json = IndexCache::unsealed(text);
    benchmark::DoNotOptimize(json);
  }
  bench.SetBytesProcessed(bench.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CheckCacheFileSeal);

void BM_EncodeCacheFile(benchmark::State& bench) {
  const FileState state = sessionState();
  for (auto _ : bench) {
    auto text = encodeFileState(state);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_EncodeCacheFile);

}  // namespace
}  // namespace brimwell

BENCHMARK_MAIN();
