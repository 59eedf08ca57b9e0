// In-process refresh timings on a generated home: cold, unchanged, one response appended
// (a whole refresh, and one told the file that changed), and a warm start from the cache the
// cold refresh left.
//
//   refresh_timing <home> [--threads N]
//
// The appended response is removed again afterwards (size and modification time restored).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/elapsed.h"
#include "core/index/usage_index.h"

namespace fs = std::filesystem;
using brimwell::Snapshot;
using brimwell::UsageIndex;

namespace {

using brimwell::bench::milliseconds;

// The most recently modified Claude Code session file of the home.
fs::path newestClaudeFile(const fs::path& home) {
  fs::path newest;
  fs::file_time_type newestTime{};
  for (const auto& entry : fs::recursive_directory_iterator(home / ".claude/projects")) {
    if (entry.is_regular_file() && entry.path().extension() == ".jsonl" &&
        (newest.empty() || entry.last_write_time() > newestTime)) {
      newest = entry.path();
      newestTime = entry.last_write_time();
    }
  }
  return newest;
}

// One response; `n` tells responses apart.
std::string appendedResponse(int n = 0) {
  const std::string id = "bench_appended_" + std::to_string(n);
  return R"({"type":"assistant","message":{"id":"msg_)" + id +
         R"(","type":"message",)"
         R"("role":"assistant","model":"claude-opus-4-7","content":[{"type":"text",)"
         R"("text":"Appended by the benchmark."}],"usage":{"input_tokens":12,)"
         R"("cache_creation_input_tokens":300,"cache_read_input_tokens":40000,)"
         R"("output_tokens":250}},"requestId":"req_)" +
         id + R"(","uuid":")" + id +
         R"(",)"
         R"("timestamp":"2026-12-15T11:59:00.000Z"})"
         "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <home> [--threads N]\n", argv[0]);
    return 2;
  }
  const fs::path home = fs::absolute(argv[1]);
  unsigned threads = 0;
  if (argc >= 4 && std::string(argv[2]) == "--threads") threads = std::atoi(argv[3]);
  char pattern[] = "/tmp/brimwell-refresh-timing-XXXXXX";
  const fs::path scratch = mkdtemp(pattern);
  const fs::path cache = scratch / "cache";

  Snapshot snapshot;
  UsageIndex index(home, cache, threads);
  const double cold = milliseconds([&] { snapshot = index.refresh(false); });
  const int64_t coldBytes = snapshot.readBytes;
  const size_t events = snapshot.events.size();

  std::vector<double> unchanged;
  for (int i = 0; i < 7; ++i) {
    unchanged.push_back(milliseconds([&] { snapshot = index.refresh(false); }));
  }
  std::sort(unchanged.begin(), unchanged.end());

  // One response appended to the newest session, then a refresh.
  const fs::path target = newestClaudeFile(home);
  struct stat before {};
  stat(target.c_str(), &before);
  std::ofstream(target, std::ios::app | std::ios::binary) << appendedResponse();
  const double appended = milliseconds([&] { snapshot = index.refresh(false); });
  const int64_t appendedBytes = snapshot.readBytes;
  const size_t appendedEvents = snapshot.events.size();
  // The same again, the refresh told which file changed, as the watch tells it.
  std::vector<double> told;
  for (int i = 0; i < 7; ++i) {
    std::ofstream(target, std::ios::app | std::ios::binary) << appendedResponse(i + 1);
    told.push_back(milliseconds([&] { snapshot = index.refreshChanged({target.native()}); }));
  }
  std::sort(told.begin(), told.end());
  truncate(target.c_str(), before.st_size);
  const timespec times[2] = {before.st_atim, before.st_mtim};
  utimensat(AT_FDCWD, target.c_str(), times, 0);
  index.refresh(false);  // the cache again matches the home as generated

  // A new index over the same cache: the start of a later run.
  UsageIndex later(home, cache, threads);
  const double warm = milliseconds([&] { snapshot = later.refresh(false); });

  std::printf("| Measurement | Result |\n|---|---|\n");
  std::printf("| cold first pass | %.0f ms, %.2f GB/s (%lld bytes, %zu events) |\n", cold,
              coldBytes / cold / 1e6, static_cast<long long>(coldBytes), events);
  std::printf("| unchanged refresh (median of 7) | %.1f ms |\n", unchanged[unchanged.size() / 2]);
  std::printf("| one response appended, refresh | %.1f ms (%lld bytes, %zu events) |\n", appended,
              static_cast<long long>(appendedBytes), appendedEvents);
  std::printf("| one response appended, refresh told the file (median of 7) | %.1f ms |\n",
              told[told.size() / 2]);
  std::printf("| warm first pass (new index, same cache) | %.0f ms (%lld bytes) |\n", warm,
              static_cast<long long>(snapshot.readBytes));
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return 0;
}
