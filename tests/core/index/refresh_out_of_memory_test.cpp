// Running out of memory at any point of a refresh ends that refresh alone: no abort, earlier
// snapshots intact, and the next refresh as right as a fresh index's.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "core/index/index_cache.h"
#include "core/index/usage_index.h"
#include "tests/core/index/failing_allocator.h"
#include "tests/support/child_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_home.h"

namespace brimwell {
namespace {

using testing::allowAllocations;
using testing::claudeLine;
using testing::codexContextLine;
using testing::codexMetaLine;
using testing::codexTokenLine;
using testing::failAllocationsFrom;
using testing::TempHome;

std::string claudeFile(int i) {
  return ".claude/projects/p" + std::to_string(i % 3) + "/s" + std::to_string(i) + ".jsonl";
}

// Enough files for every thread to have some, in more than one folder, of both tools.
void writeHome(const TempHome& home) {
  for (int i = 0; i < 12; ++i) {
    std::string lines;
    for (int k = 0; k < 4; ++k) {
      lines += claudeLine(
          "m" + std::to_string(i) + "-" + std::to_string(k),
          "2026-12-1" + std::to_string(k) + "T10:00:0" + std::to_string(i % 10) + ".000Z", 10 + i,
          5 + k);
    }
    home.write(claudeFile(i), lines);
  }
  home.write(".codex/sessions/2026/12/10/rollout-a.jsonl",
             codexMetaLine("s-1") + codexContextLine("gpt-6.2-sol") +
                 codexTokenLine("2026-12-10T09:30:00.000Z", 100, 10, 100, 10));
}

// What changes between the refreshes: two files grow (one with an earlier event, so the list
// is merged), one appears.
void changeHome(const TempHome& home) {
  home.append(claudeFile(1), claudeLine("late", "2026-12-14T10:00:00.000Z", 3, 4));
  home.append(claudeFile(2), claudeLine("early", "2026-12-01T10:00:00.000Z", 6, 1));
  home.write(claudeFile(12), claudeLine("new", "2026-12-12T10:00:00.000Z", 7, 2));
}

std::string signature(const Snapshot& snapshot) {
  int64_t tokens = 0;
  for (const Event& event : snapshot.events) tokens += event.tokens.total();
  return "files " + std::to_string(snapshot.files) + " skipped " +
         std::to_string(snapshot.skipped) + " invalid " + std::to_string(snapshot.invalid) +
         " events " + std::to_string(snapshot.events.size()) + " tokens " + std::to_string(tokens) +
         " plans " + std::to_string(snapshot.plans.size());
}

// Refreshes `index` with allocations failing from number `first` on (all of them, or just
// that one), then once more with memory back, which must give `expected`, a fresh index's
// signature. `held`, a snapshot taken before, must not change. Returns the allocations the
// failing refresh made.
struct Sweep {
  bool every = false;
  std::set<std::string> stages;
  std::string problems;

  size_t run(UsageIndex& index, const Snapshot& held, size_t first, const std::string& expected) {
    const std::string heldBefore = signature(held);
    failAllocationsFrom(first, every);
    const Snapshot failed = index.refresh(false);
    const size_t allocations = allowAllocations();
    const Snapshot after = index.refresh(false);
    if (failed.outOfMemory) {
      stages.insert(stageName(*failed.outOfMemory));
      if (!failed.events.empty() || failed.files != 0) problems += "a failed snapshot holds data\n";
    }
    if (signature(held) != heldBefore) problems += "a held snapshot changed\n";
    if (signature(after) != expected) {
      problems += "failing from " + std::to_string(first) + ": " + signature(after) +
                  " instead of " + expected + "\n";
    }
    return allocations;
  }
};

TEST(RefreshOutOfMemoryTest, EachFailedAllocationEndsOnlyItsRefresh) {
  const testing::ChildResult child = testing::runInChild([] {
    std::set<std::string> stages;
    std::string problems;
    for (const bool every : {true, false}) {
      Sweep sweep{every, {}, {}};
      {
        // A new index's first refresh on a warm cache: discovery with the cache listing,
        // loads, the list built from every file, plans. About 200 points spread over it.
        TempHome home;
        writeHome(home);
        const std::string expected =
            signature(UsageIndex(home.path(), std::nullopt, 4).refresh(false));
        UsageIndex(home.path(), home.cache(), 4).refresh(false);
        // Each start from the per-file states, which combines them; a start from the snapshot
        // of the whole index combines nothing.
        const auto withoutSnapshot = [&] {
          std::filesystem::remove(home.cache() / IndexCache::kSnapshotName);
        };
        const Snapshot none;
        withoutSnapshot();
        UsageIndex measured(home.path(), home.cache(), 4);
        const size_t total = sweep.run(measured, none, SIZE_MAX, expected);
        for (size_t first = 0; first < total; first += std::max<size_t>(1, total / 200)) {
          withoutSnapshot();
          UsageIndex index(home.path(), home.cache(), 4);
          sweep.run(index, none, first, expected);
        }
      }
      // A later refresh that reads on and merges: about 60 points spread over it, each on a
      // home of its own.
      const auto readOn = [&](size_t first) {
        TempHome home;
        writeHome(home);
        UsageIndex index(home.path(), home.cache(), 4);
        const Snapshot held = index.refresh(false);
        changeHome(home);
        const std::string expected =
            signature(UsageIndex(home.path(), std::nullopt, 4).refresh(false));
        return sweep.run(index, held, first, expected);
      };
      const size_t total = readOn(SIZE_MAX);
      for (size_t first = 0; first < total; first += std::max<size_t>(1, total / 60)) {
        readOn(first);
      }
      stages.insert(sweep.stages.begin(), sweep.stages.end());
      problems += sweep.problems;
    }
    std::string out = problems + "stages:";
    for (const std::string& stage : stages) out += " " + stage;
    return out;
  });
  ASSERT_TRUE(child.exitedNormally()) << "status " << child.status << "\n" << child.output;
  const std::string& out = child.output;
  EXPECT_TRUE(out.starts_with("stages:")) << out;
  for (const char* stage : {"discovery", "reading", "combination", "reconciliation", "plans"}) {
    EXPECT_NE(out.find(stage), std::string::npos) << stage << " never failed: " << out;
  }
}

}  // namespace
}  // namespace brimwell
