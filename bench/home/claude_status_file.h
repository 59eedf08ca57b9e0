// Writes Claude Code's account status file, .claude.json, with cached limit utilisation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "bench/home/project.h"
#include "bench/home/random_source.h"

namespace brimwell::bench {

// Writes `home`/.claude.json as Claude Code keeps it: start-up counters, one entry per project,
// the account, and the five-hour, weekly and weekly-Opus utilisation fetched two to three
// minutes before `now` (ms since 1970), with their reset times. The file's modification time is
// a minute before `now`. Ends the process on a write failure, like writeWholeFile.
void writeClaudeStatusFile(const std::filesystem::path& home, int64_t now, RandomSource& random,
                           const std::vector<Project>& projects);

}  // namespace brimwell::bench
