// The `--home DIR` argument of a benchmark that reads a generated home.
#pragma once

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

namespace brimwell::bench {

// Takes `--home DIR` out of the arguments, leaving the rest for the benchmark library. Prints
// the usage and gives nothing when the argument is missing or names no folder.
inline std::optional<std::filesystem::path> takeHomeArgument(int& argc, char** argv) {
  std::optional<std::filesystem::path> home;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc) {
      home = argv[++i];
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (!home || !std::filesystem::is_directory(*home)) {
    std::fprintf(stderr, "usage: %s --home DIR [benchmark flags]\n", argv[0]);
    return std::nullopt;
  }
  return home;
}

}  // namespace brimwell::bench
