// Resident memory of the index in one long-lived process, as a tray application holds it.
//
//   resident_memory <home> [--cache <dir>] [--threads N] [--warm]
//
// Runs a first refresh (cold on an empty cache, or with --warm a warm start on the cache a
// previous run left in <dir>), then an unchanged refresh, keeps the last snapshot as the
// application would, and prints VmRSS and VmHWM from /proc/self/status before, after the first
// refresh and after both, after the heaps are trimmed (as the application's idle timer trims
// them), and resident bytes per event. Without --cache the cache goes to a scratch
// folder that is removed afterwards (and --warm is refused).
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "bench/elapsed.h"
#include "core/index/usage_index.h"

namespace fs = std::filesystem;

namespace {

using brimwell::bench::milliseconds;

// A "<name>: <n> kB" line of /proc/self/status, in bytes; -1 when it is missing.
long long statusBytes(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::atoll(line.c_str() + name.size() + 1) * 1024;
  }
  return -1;
}

double mib(long long bytes) { return static_cast<double>(bytes) / (1 << 20); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <home> [--cache <dir>] [--threads N] [--warm]\n", argv[0]);
    return 2;
  }
  std::optional<fs::path> cache;
  unsigned threads = 0;
  bool warm = false;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--warm") {
      warm = true;
    } else if (option == "--cache" && i + 1 < argc) {
      cache = argv[++i];
    } else if (option == "--threads" && i + 1 < argc) {
      threads = static_cast<unsigned>(std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  std::optional<fs::path> scratch;
  if (!cache) {
    if (warm) {
      std::fprintf(stderr, "--warm needs the --cache of an earlier run\n");
      return 2;
    }
    char pattern[] = "/tmp/brimwell-resident-XXXXXX";
    scratch = mkdtemp(pattern);
    cache = *scratch / "cache";
  }

  const long long before = statusBytes("VmRSS");
  brimwell::Snapshot snapshot;
  double first = 0, second = 0;
  {
    brimwell::UsageIndex index(argv[1], cache, threads);
    first = milliseconds([&] { snapshot = index.refresh(false); });
    const long long afterFirst = statusBytes("VmRSS");
    second = milliseconds([&] { snapshot = index.refresh(false); });
    const long long rss = statusBytes("VmRSS");
    const long long peak = statusBytes("VmHWM");
    const double events = static_cast<double>(snapshot.events.size());
    std::printf("| Measurement | Result |\n|---|---|\n");
    std::printf("| home | %s |\n", argv[1]);
    std::printf("| events, files | %zu, %lld (skipped %lld, invalid %lld) |\n",
                snapshot.events.size(), static_cast<long long>(snapshot.files),
                static_cast<long long>(snapshot.skipped), static_cast<long long>(snapshot.invalid));
    std::printf("| %s first refresh, unchanged refresh | %.0f ms, %.1f ms |\n",
                warm ? "warm" : "cold", first, second);
    std::printf("| VmRSS before the index | %.1f MiB |\n", mib(before));
    std::printf("| VmRSS after the first refresh | %.1f MiB (%.1f bytes per event) |\n",
                mib(afterFirst), events > 0 ? static_cast<double>(afterFirst) / events : 0.0);
    std::printf("| VmRSS after both refreshes | %.1f MiB |\n", mib(rss));
    std::printf("| VmHWM (peak) | %.1f MiB |\n", mib(peak));
    malloc_trim(0);
    std::printf("| VmRSS after malloc_trim(0), as the idle application does | %.1f MiB |\n",
                mib(statusBytes("VmRSS")));
    std::printf("| resident bytes per event (whole process) | %.1f |\n",
                events > 0 ? static_cast<double>(rss) / events : 0.0);
    std::printf("| resident bytes per event (above the process before the index) | %.1f |\n",
                events > 0 ? static_cast<double>(rss - before) / events : 0.0);
  }
  if (scratch) {
    std::error_code ignored;
    fs::remove_all(*scratch, ignored);
  }
  return 0;
}
