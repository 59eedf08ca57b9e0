// What the folder tree an index keeps between refreshes costs: the heap it holds, the walk that
// builds it, one file examined again and the discovery handed to each refresh.
//
//   build/release/session_tree_bench --home build/homes/h3g [benchmark flags]
//
// The heap figure is glibc's count of bytes in use (mallinfo2) before and after the tree is
// built on one thread, so that it holds the tree's allocations, their headers and nothing else.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/home_argument.h"
#include "core/index/discovery.h"

namespace {

std::filesystem::path home;

size_t heapInUse() { return mallinfo2().uordblks; }

void walk(benchmark::State& state) {
  size_t bytes = 0;
  size_t files = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const size_t before = heapInUse();
    std::optional<brimwell::SessionTree> tree(std::in_place, home);
    bytes = heapInUse() - before;
    state.PauseTiming();
    files = tree->discovery().inputs.size();
    tree.reset();
    state.ResumeTiming();
  }
  state.counters["heapBytes"] = static_cast<double>(bytes);
  state.counters["files"] = static_cast<double>(files);
  state.counters["bytesPerFile"] = files == 0 ? 0 : static_cast<double>(bytes) / files;
}
BENCHMARK(walk)->Unit(benchmark::kMillisecond);

// A response appended: the watch names the file, the tree examines it alone.
void updateOneFile(benchmark::State& state) {
  brimwell::SessionTree tree(home);
  const std::vector<std::string> named{tree.discovery().inputs.back().url};
  for (auto _ : state) benchmark::DoNotOptimize(tree.update(named));
}
BENCHMARK(updateOneFile)->Unit(benchmark::kMicrosecond);

void discovery(benchmark::State& state) {
  const brimwell::SessionTree tree(home);
  for (auto _ : state) benchmark::DoNotOptimize(tree.discovery());
}
BENCHMARK(discovery)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const std::optional<std::filesystem::path> given = brimwell::bench::takeHomeArgument(argc, argv);
  if (!given) return 2;
  home = *given;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
