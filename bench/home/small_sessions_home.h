// A home of very many short sessions, for measuring what millions of events cost in memory.
#pragma once

#include <cstdint>
#include <filesystem>

#include "bench/home/home_stats.h"

namespace brimwell::bench {

// Writes a home under `out` (which must be empty) whose sessions hold at least `responses`
// responses in all: Claude Code sessions of a few dozen to a few hundred responses (one in four
// with a subagent log of a few dozen) take about 60% of them, Codex rollouts of the same
// lengths the rest, started over the 120 days before `now` (ms since 1970). The lines have the
// usual shapes with their texts cut to a tenth, so that two million responses take a few GB
// rather than tens. The same arguments give the same tree, modification times included.
HomeStats writeSmallSessionsHome(const std::filesystem::path& out, int64_t responses, uint64_t seed,
                                 int64_t now);

}  // namespace brimwell::bench
