// The usual benchmark home: Claude Code and Codex logs adding up to a given number of bytes.
#pragma once

#include <cstdint>
#include <filesystem>

#include "bench/home/home_stats.h"
#include "bench/home/model_set.h"

namespace brimwell::bench {

// Writes a home of about `size` bytes under `out` (which must be empty): 65% Claude Code
// sessions (a quarter of their files subagent logs) and 35% Codex rollouts, about 350 KB per
// file on average with log-normal sizes from 6 KiB to 48 MiB, started over the 120 days before
// `now` (ms since 1970). The same arguments give the same tree, modification times included.
// With `forks`, some rollouts also get a fork or a subagent (HomeWriter::setForks), beyond
// `size`; the other files are the same as without. A non-empty `models` replaces the usual
// models (HomeWriter::setModels).
HomeStats writeSizedHome(const std::filesystem::path& out, int64_t size, uint64_t seed, int64_t now,
                         bool forks = false, const ModelSet& models = {});

}  // namespace brimwell::bench
