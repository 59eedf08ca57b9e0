// The projects of a generated home: the folders sessions run in, and where a session left off.
#include "bench/home/project.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace brimwell::bench {

// Keeps the end of a finished log for a later resumption by cutting lines off its back, then
// restoring their order. The same code builds the list of projects and picks among them, both from
// a random source the caller shares, so adding or dropping a draw here shifts every value drawn
// after it.
void Project::rememberTail(const std::string& log, int64_t end) {
  tail.clear();
  size_t to = log.size();
  while (tail.size() < 12 && to > 0) {
    // The log must end with a line feed, at `to - 1`; searching from `to - 2` steps over it and
    // finds the previous line's.
    const size_t nl = log.rfind('\n', to - 2);
    const size_t from = nl == std::string::npos ? 0 : nl + 1;
    // Stopping here, rather than skipping the long line, keeps the tail an unbroken run up to the
    // log's end.
    if (to - from > (128 << 10)) break;
    tail.emplace_back(log, from, to - from);
    to = from;
  }
  std::reverse(tail.begin(), tail.end());
  tailEnd = end;
}

std::vector<Project> makeProjects(size_t count, RandomSource& random) {
  static constexpr std::array<std::string_view, 16> kNames = {
      "etl", "web",      "api",     "infra", "mobile",    "billing", "search", "docs",
      "cli", "ml-train", "gateway", "auth",  "dashboard", "sdk",     "worker", "site"};
  static constexpr std::array<std::string_view, 5> kBranches = {"main", "refactor/core",
                                                                "feat/limits", "fix/parser", "dev"};
  std::vector<Project> projects(count);
  for (size_t i = 0; i < projects.size(); ++i) {
    Project& p = projects[i];
    p.name = kNames[i % kNames.size()];
    // Names repeat after 16 projects, so a round number keeps folders distinct: index 16 becomes
    // "etl-2", index 32 "etl-3".
    if (i >= kNames.size()) {
      p.name += '-';
      p.name += std::to_string(i / kNames.size() + 1);
    }
    p.cwd = "/home/dev/code/" + p.name;
    p.dir = "-home-dev-code-" + p.name;
    p.branch = random.pick(kBranches);
  }
  return projects;
}

size_t pickProject(RandomSource& random, size_t count) {
  const double x = random.unit();
  // A draw of 0.5 gives about 0.218, so with 60 projects half of the draws land on indexes 0 to
  // 13.
  return static_cast<size_t>(std::pow(x, 2.2) * static_cast<double>(count));
}

}  // namespace brimwell::bench
