// One cold refresh of a home, for measuring a whole process from outside (peak memory with
// /usr/bin/time -v, for one): prints the counters and nothing else.
//
//   refresh_once <home> [--cache <dir>] [--threads N]
//
// Without --cache nothing is written anywhere.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/index/usage_index.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <home> [--cache <dir>] [--threads N]\n", argv[0]);
    return 2;
  }
  std::optional<std::filesystem::path> cache;
  unsigned threads = 0;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--cache") {
      cache = argv[i + 1];
    } else if (option == "--threads") {
      threads = static_cast<unsigned>(std::atoi(argv[i + 1]));
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  brimwell::UsageIndex index(argv[1], cache, threads);
  const brimwell::Snapshot s = index.refresh(false);
  std::printf("files %lld skipped %lld invalid %lld bytes %lld events %zu\n",
              static_cast<long long>(s.files), static_cast<long long>(s.skipped),
              static_cast<long long>(s.invalid), static_cast<long long>(s.readBytes),
              s.events.size());
  return 0;
}
