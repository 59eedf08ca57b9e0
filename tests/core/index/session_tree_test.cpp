// The kept folder tree, told what changed, holds what a new walk of the home finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/index/discovery.h"
#include "tests/support/temp_home.h"

namespace brimwell {
namespace {

namespace fs = std::filesystem;
using testing::TempHome;

constexpr const char* kApp = ".claude/projects/app";

// One scenario: `apply` runs once on a home that already holds the starting files, and its paths
// stay relative because each scenario gets a home of its own.
struct Change {
  const char* name;
  // Changes the home and returns the paths (below it) a watch of its folders reports.
  std::function<std::vector<std::string>(const TempHome&)> apply;
};

// Changes that move names about within one folder: files and folders taken out, put in
// between the others, and one turned into the other under the same name.
TEST(SessionTreeTest, AnUpdatedTreeEndsWhereANewWalkEnds) {
  const std::vector<Change> changes = {
      {"the first file deleted, a new one written between the others",
       [](const TempHome& home) -> std::vector<std::string> {
         fs::remove(home / ".claude/projects/app/b.jsonl");
         // By name, `n.jsonl` falls between `m.jsonl` and `t`, so the new entry belongs in the
         // middle of the folder, not at its end.
         home.write(".claude/projects/app/n.jsonl", "n");
         return {".claude/projects/app/b.jsonl", ".claude/projects/app/n.jsonl"};
       }},
      {"every file deleted, one written after",
       [](const TempHome& home) -> std::vector<std::string> {
         for (const char* name : {"b.jsonl", "m.jsonl", "z.jsonl"}) {
           fs::remove(home / kApp / name);
         }
         home.write(".claude/projects/app/a.jsonl", "a");
         // `a.jsonl` sorts before the three deleted names but is reported last, so the paths do
         // not come in name order.
         return {".claude/projects/app/b.jsonl", ".claude/projects/app/m.jsonl",
                 ".claude/projects/app/z.jsonl", ".claude/projects/app/a.jsonl"};
       }},
      {"a file grown and a new folder between two others",
       [](const TempHome& home) -> std::vector<std::string> {
         home.append(".claude/projects/app/m.jsonl", "more");
         home.write(".claude/projects/app/p/s.jsonl", "s");
         // Only the folder `p` is reported, not `p/s.jsonl`: the update has to look inside a new
         // folder to find its file.
         return {".claude/projects/app/m.jsonl", ".claude/projects/app/p"};
       }},
      {"a file replaced by a folder of its name, a folder by a file of its name",
       [](const TempHome& home) -> std::vector<std::string> {
         fs::remove(home / ".claude/projects/app/m.jsonl");
         // The file must be gone first, since `m.jsonl` now has to be a folder that holds
         // `inner.jsonl`.
         home.write(".claude/projects/app/m.jsonl/inner.jsonl", "i");
         fs::remove_all(home / ".claude/projects/app/k");
         home.write(".claude/projects/app/k", "k");
         return {".claude/projects/app/m.jsonl", ".claude/projects/app/k"};
       }},
      {"a subfolder deleted, its files told first",
       [](const TempHome& home) -> std::vector<std::string> {
         fs::remove_all(home / ".claude/projects/app/k");
         // Both paths are already gone from disk when the tree hears of them, and `k/two.jsonl` is
         // never named: it has to go along with `k`.
         return {".claude/projects/app/k/one.jsonl", ".claude/projects/app/k"};
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    TempHome home;
    for (const char* file :
         {"b.jsonl", "m.jsonl", "z.jsonl", "k/one.jsonl", "k/two.jsonl", "t/deeper/three.jsonl"}) {
      home.write(std::string(kApp) + "/" + file, file);
    }
    // No change touches this file, so it must still be found after every update.
    home.write(".codex/sessions/2026/12/10/rollout-a.jsonl", "r");
    // The tree has to exist before `apply` runs; built later, it would start from the changed home
    // and the update would prove nothing.
    SessionTree tree(home.path());

    std::vector<std::string> paths;
    // Evaluating the loop's range is what changes the home, once; the body then turns each
    // returned path into one under this home.
    for (const std::string& relative : change.apply(home)) paths.push_back(home / relative);
    ASSERT_TRUE(tree.update(paths));
    const Discovery updated = tree.discovery();
    // The reference is a second tree built from the same home, with nothing written since the
    // update.
    const Discovery walked = SessionTree(home.path()).discovery();
    EXPECT_EQ(updated.skipped, walked.skipped);
    EXPECT_EQ(updated.inputs, walked.inputs);
  }
}

}  // namespace
}  // namespace brimwell
