// The projects of a generated home: the folders sessions run in, and where a session left off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/home/random_source.h"

namespace brimwell::bench {

struct Project {
  std::string name;    // "etl", "web-2"
  std::string cwd;     // "/home/dev/code/etl"
  std::string dir;     // the folder under .claude/projects: "-home-dev-code-etl"
  std::string branch;  // the git branch every session of the project reports
  // The last lines of the project's newest Claude Code session, each with its line feed, and
  // the time of its last line (ms since 1970): what a resumed session starts with.
  std::vector<std::string> tail;
  int64_t tailEnd = 0;
  std::string tailLeaf;  // the leaf uuid the resumed session's summary points at

  // Keeps the last lines of a finished session `log` that ended at `end`: up to twelve, none
  // longer than 128 KiB.
  void rememberTail(const std::string& log, int64_t end);
};

// `count` projects named after common kinds of repository, each with a branch drawn from
// `random` (one draw per project).
std::vector<Project> makeProjects(size_t count, RandomSource& random);

// The index of a project among `count`, skewed so that some projects see far more work than
// others. One draw.
size_t pickProject(RandomSource& random, size_t count);

}  // namespace brimwell::bench
