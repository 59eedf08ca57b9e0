// Finds the session files of both tools under a home directory.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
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

// The folders and session files a walk found, kept so that the next refresh need not walk the
// whole home again when it is told what changed: it examines only the paths named, and its
// discovery() is the one a new walk would give as long as nothing else changed.
class SessionTree {
 public:
  // Walks the home as discover() does. Throws std::bad_alloc as it does.
  SessionTree(const std::filesystem::path& home, unsigned threads = 1, ThreadPool* pool = nullptr);
  ~SessionTree();
  SessionTree(SessionTree&&) noexcept;
  SessionTree& operator=(SessionTree&&) noexcept;

  // Examines each of `paths` (absolute, under the home) again, as a walk would find it now:
  // a session file (its size and time, or that it is gone), or a folder (listed anew with
  // everything below it, or gone). A path below a folder the tree does not hold stands for the
  // first of its folders the tree lacks. False, leaving the tree as it may then be, when a path
  // lies outside the walked folders (a root that came or went, a path outside the roots): only
  // a new walk can tell. Throws std::bad_alloc when memory runs out.
  bool update(const std::vector<std::string>& paths);

  // The files held, in the order of a walk, and the problems met.
  Discovery discovery() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace brimwell
