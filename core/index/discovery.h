// Finds the session files of both tools under a home directory.
#pragma once

#include <filesystem>
#include <vector>

#include "core/index/input.h"

namespace brimwell {

class ThreadPool;

struct Discovery {
  std::vector<Input> inputs;  // root order, then name order within each directory
  int64_t skipped = 0;        // roots not walked, directories not listed, files not examined
};

// Walks ".codex/sessions", ".codex/archived_sessions" and ".claude/projects" under `home`.
// A missing root is ignored; a root that is, or lies under, a symbolic link inside the home
// is counted in `skipped` and not walked. Hidden entries are skipped with everything below
// them, symbolic links are never followed, and only regular files named "*.jsonl" are kept
// (under the Codex roots "*.jsonl.zst" too, compressed rollouts).
// Directories are listed by up to `threads` threads: the calling one and helpers from `pool`
// (without a pool, helpers started for this walk and joined before it returns). The result
// is the same for any number. Every problem with the files shows in `skipped`; running out
// of memory, on any of the threads, throws std::bad_alloc on the calling one.
Discovery discover(const std::filesystem::path& home, unsigned threads = 1,
                   ThreadPool* pool = nullptr);

}  // namespace brimwell
