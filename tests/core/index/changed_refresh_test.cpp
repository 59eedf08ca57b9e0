// A refresh told which paths changed: it examines only those, and ends where a whole walk
// of the home ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/index/index_cache.h"
#include "core/index/indexed_file.h"
#include "core/index/usage_index.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_home.h"

namespace brimwell {
namespace {

namespace fs = std::filesystem;
using testing::claudeLine;
using testing::codexContextLine;
using testing::codexMetaLine;
using testing::codexTokenLine;
using testing::TempHome;

// Builds small homes of Claude and Codex logs, changes them on disk and passes the changed paths
// to refreshChanged. The table-driven test compares that snapshot with one from a new index over
// the same home, then with a whole refresh of the first index. The other tests cover a change that
// was not reported, when appended bytes reach the cache, and a first call with no earlier refresh.
// Each index is refreshed before its home changes, except in the last test, because refreshChanged
// builds on the earlier walk.
constexpr const char* kSession = ".claude/projects/app/one.jsonl";
// Shares a folder with the first session, so a change to that folder touches three of the four
// starting events: m1, m2 and o1.
constexpr const char* kOther = ".claude/projects/app/two.jsonl";
constexpr const char* kRollout = ".codex/sessions/2026/12/10/rollout-a.jsonl";

// One rollout holding a single response: meta, context, then the token line. The same pair of
// counts is passed twice, so a total of 100 gives 100, 10, 100, 10.
std::string rollout(const std::string& id, const std::string& time, int64_t total) {
  return codexMetaLine(id) + codexContextLine("gpt-6.2-sol") +
         codexTokenLine(time, total, total / 10, total, total / 10);
}

// Leaves out revision and origin, since the snapshots may come from separate indexes. The size
// assertion guards the indexing below it; when it fails it leaves only this helper, and the
// calling test goes on.
void expectSame(const Snapshot& actual, const Snapshot& expected) {
  EXPECT_EQ(actual.files, expected.files);
  EXPECT_EQ(actual.skipped, expected.skipped);
  EXPECT_EQ(actual.invalid, expected.invalid);
  EXPECT_EQ(actual.plans, expected.plans);
  ASSERT_EQ(actual.events.size(), expected.events.size());
  for (size_t i = 0; i < actual.events.size(); ++i) {
    EXPECT_TRUE(sameRecord(actual.events[i], expected.events[i])) << "event " << i;
  }
}

struct Change {
  const char* name;
  // Changes the home and returns the paths (below it) a watch of its folders reports.
  std::function<std::vector<std::string>(const TempHome&)> apply;
  // Leaves the list as it was or only appends responses after its last one: the list keeps
  // its origin.
  bool keepsOrigin = false;
};

// Each change, told to a refreshed index as the watch reports it, gives the snapshot a fresh
// index gives, and a whole refresh after it finds nothing more. A change that only appends
// (or changes nothing of the list) keeps its origin, and the earlier list is the first part of
// the new one; any other is a new origin.
TEST(ChangedRefreshTest, EndsWhereAWholeWalkEnds) {
  const std::vector<Change> changes = {
      {"a response appended",
       [](const TempHome& home) -> std::vector<std::string> {
         // 12:00 is later than m2 at 10:05, the last starting event, so the new response lands at
         // the end and the old list stays a prefix.
         home.append(kSession, claudeLine("m9", "2026-12-10T12:00:00.000Z", 40, 4));
         return {kSession};
       },
       true},
      {"a response appended before the list's last event",
       [](const TempHome& home) -> std::vector<std::string> {
         // 08:00 is earlier than o1 at 09:00, so this event becomes the first and shifts the
         // others: an append to a file is not always an append to the list.
         home.append(kOther, claudeLine("m8", "2026-12-10T08:00:00.000Z", 40, 4));
         return {kOther};
       }},
      {"a new session file in a new day folder, only the folder reported",
       [](const TempHome& home) -> std::vector<std::string> {
         home.write(".codex/sessions/2026/12/11/rollout-b.jsonl",
                    rollout("s-2", "2026-12-11T09:30:00.000Z", 300));
         return {".codex/sessions/2026/12/11"};
       },
       true},
      {"a new project folder, only its file reported",
       [](const TempHome& home) -> std::vector<std::string> {
         // Neither new folder is reported, so the refresh has to accept a file whose parent
         // folders it has not seen.
         home.write(".claude/projects/new/a/s.jsonl",
                    claudeLine("n1", "2026-12-10T13:00:00.000Z", 5, 5));
         return {".claude/projects/new/a/s.jsonl"};
       },
       true},
      {"a file truncated and written shorter",
       [](const TempHome& home) -> std::vector<std::string> {
         home.write(kSession, claudeLine("t1", "2026-12-10T10:00:00.000Z", 1, 1));
         return {kSession};
       }},
      {"a file replaced by a rename into place",
       [](const TempHome& home) -> std::vector<std::string> {
         // Two events replace two, so the number of events stays at four and only their contents
         // show the change. The temporary name is not reported.
         home.write(".claude/projects/app/.one.tmp",
                    claudeLine("r1", "2026-12-10T10:00:00.000Z", 2, 2) +
                        claudeLine("r2", "2026-12-10T10:01:00.000Z", 3, 3));
         fs::rename(home / ".claude/projects/app/.one.tmp", home / kSession);
         return {kSession};
       }},
      {"a file deleted",
       [](const TempHome& home) -> std::vector<std::string> {
         // Removes o1, the earliest event, so what remains no longer starts with the old list.
         fs::remove(home / kOther);
         return {kOther};
       }},
      {"a folder's first file deleted and a new one written between the others",
       [](const TempHome& home) -> std::vector<std::string> {
         // The new event at 16:00 would sort last, but m1 and m2 are gone with their file, so the
         // origin must still change.
         fs::remove(home / kSession);
         home.write(".claude/projects/app/three.jsonl",
                    claudeLine("n1", "2026-12-10T16:00:00.000Z", 5, 5));
         return {kSession, ".claude/projects/app/three.jsonl"};
       }},
      {"a folder deleted with its files, the files reported before it",
       [](const TempHome& home) -> std::vector<std::string> {
         // Neither reported path exists any more when the refresh looks at it.
         fs::remove_all(home / ".codex/sessions/2026/12/10");
         return {kRollout, ".codex/sessions/2026/12/10"};
       }},
      {"a folder moved within the tree",
       [](const TempHome& home) -> std::vector<std::string> {
         // The events are the same under new paths, so the list and its origin stay. Both the old
         // and the new name are reported.
         fs::rename(home / ".claude/projects/app", home / ".claude/projects/moved");
         return {".claude/projects/app", ".claude/projects/moved"};
       },
       true},
      {"a folder moved away and another moved in under its name",
       [](const TempHome& home) -> std::vector<std::string> {
         // Built outside the projects folder and then renamed in. The one reported path exists
         // before and after, but the files below it are different ones.
         home.write(".claude/elsewhere/three.jsonl",
                    claudeLine("e1", "2026-12-10T14:00:00.000Z", 6, 6));
         fs::rename(home / ".claude/projects/app", home / ".claude/gone");
         fs::rename(home / ".claude/elsewhere", home / ".claude/projects/app");
         return {".claude/projects/app"};
       }},
      {"a root that appears (walked after all)",
       [](const TempHome& home) -> std::vector<std::string> {
         // Its event is dated a day before the others and goes to the front, hence a new origin.
         home.write(".codex/archived_sessions/rollout-c.jsonl",
                    rollout("s-3", "2026-12-09T09:30:00.000Z", 500));
         return {".codex/archived_sessions"};
       }},
      {"a hidden file and a file of another kind",
       [](const TempHome& home) -> std::vector<std::string> {
         // Were h1 counted, it would sort last at 15:00 and pass the prefix check, so it is the
         // comparison with the new index that would show a difference.
         home.write(".claude/projects/app/.draft.jsonl",
                    claudeLine("h1", "2026-12-10T15:00:00.000Z", 1, 1));
         home.write(".claude/projects/app/notes.txt", "-");
         return {".claude/projects/app/.draft.jsonl", ".claude/projects/app/notes.txt"};
       },
       true},
  };
  // Each change gets its own home and index, so no case sees another's files or cache.
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    TempHome home;
    home.write(kSession, claudeLine("m1", "2026-12-10T10:00:01.000Z", 10, 5) +
                             claudeLine("m2", "2026-12-10T10:05:00.000Z", 20, 7));
    home.write(kOther, claudeLine("o1", "2026-12-10T09:00:00.000Z", 3, 3));
    home.write(kRollout, rollout("s-1", "2026-12-10T09:30:00.000Z", 100));
    UsageIndex index(home.path(), home.cache());
    const Snapshot before = index.refresh(false);

    std::vector<std::string> paths;
    for (const std::string& relative : change.apply(home)) paths.push_back(home / relative);
    const Snapshot changed = index.refreshChanged(paths);
    // Only the cache folder of this second home is used: the expected snapshot reads the changed
    // home without anything the first index stored.
    TempHome fresh;
    const Snapshot expected = UsageIndex(home.path(), fresh.cache()).refresh(false);
    expectSame(changed, expected);
    EXPECT_NE(changed.origin, 0u);
    if (change.keepsOrigin) {
      EXPECT_EQ(changed.origin, before.origin);
      // Keeps the loop below within the new list.
      ASSERT_LE(before.events.size(), changed.events.size());
      for (size_t i = 0; i < before.events.size(); ++i) {
        EXPECT_TRUE(sameRecord(changed.events[i], before.events[i])) << "event " << i;
      }
    } else {
      EXPECT_NE(changed.origin, before.origin);
    }
    const Snapshot whole = index.refresh(false);
    // An equal revision shows that the told refresh left the whole walk nothing to add.
    EXPECT_EQ(whole.revision, changed.revision);
    expectSame(whole, expected);
  }
}

// Only the paths named are examined: a file written elsewhere waits for a whole refresh.
TEST(ChangedRefreshTest, LooksOnlyAtWhatItIsTold) {
  TempHome home;
  home.write(kSession, claudeLine("m1", "2026-12-10T10:00:01.000Z", 10, 5));
  UsageIndex index(home.path(), home.cache());
  const Snapshot first = index.refresh(false);
  home.append(kSession, claudeLine("m2", "2026-12-10T10:05:00.000Z", 20, 7));
  home.write(kOther, claudeLine("o1", "2026-12-10T09:00:00.000Z", 3, 3));

  // Two events, m1 and m2; o1 is on disk by now but was not named.
  const Snapshot told = index.refreshChanged({home / kSession});
  EXPECT_EQ(told.files, 1);
  EXPECT_EQ(told.events.size(), 2u);
  // After an earlier refresh an empty list examines nothing, so o1 still stays out.
  const Snapshot nothing = index.refreshChanged({});
  EXPECT_EQ(nothing.revision, told.revision);
  const Snapshot whole = index.refresh(false);
  EXPECT_EQ(whole.files, 2);
  EXPECT_EQ(whole.events.size(), 3u);
}

// A told refresh leaves a few appended bytes for the next whole refresh to store; a start
// from the cache meanwhile reads them on from the older state; many bytes are stored at once.
TEST(ChangedRefreshTest, AnAppendedResponseIsStoredByTheNextWholeRefresh) {
  TempHome home;
  home.write(kSession, claudeLine("m1", "2026-12-10T10:00:01.000Z", 10, 5));
  UsageIndex index(home.path(), home.cache());
  index.refresh(false);
  const IndexCache cache(home.cache());
  const auto identities = cache.identities();
  // One session file gives one identity, and the check makes dereferencing begin() valid.
  ASSERT_TRUE(identities && identities->size() == 1);
  const uint64_t identity = *identities->begin();
  // Loads the entry again on each call, so it shows what the cache holds at that moment.
  const auto stored = [&] { return cache.load(identity, Provider::claude)->size; };
  const auto size = [&] { return static_cast<int64_t>(fs::file_size(home / kSession)); };
  ASSERT_EQ(stored(), size());

  const int64_t before = size();
  home.append(kSession, claudeLine("m2", "2026-12-10T10:05:00.000Z", 20, 7));
  index.refreshChanged({home / kSession});
  EXPECT_EQ(stored(), before) << "left for the whole refresh";
  // The second index works on a copy of the cache. Sharing the original could let it store the new
  // size itself, and the later check would no longer show that the first index did.
  TempHome copy;
  fs::copy(home.cache(), copy.cache(), fs::copy_options::recursive);
  TempHome fresh;
  expectSame(UsageIndex(home.path(), copy.cache()).refresh(false),
             UsageIndex(home.path(), fresh.cache()).refresh(false));

  index.refresh(false);
  EXPECT_EQ(stored(), size());

  std::string many;
  // Adds lines with distinct ids b0, b1 and so on until the text reaches 1,048,576 bytes.
  for (int i = 0; many.size() < (1u << 20); ++i) {
    many += claudeLine("b" + std::to_string(i), "2026-12-10T11:00:00.000Z", 1, 1);
  }
  home.append(kSession, many);
  index.refreshChanged({home / kSession});
  EXPECT_EQ(stored(), size()) << "a megabyte is stored at once";
}

// The first refresh, and one after a rebuild was asked for, have no walk to build on.
TEST(ChangedRefreshTest, WalksWhenItHasNothingToBuildOn) {
  TempHome home;
  home.write(kSession, claudeLine("m1", "2026-12-10T10:00:01.000Z", 10, 5));
  home.write(kRollout, rollout("s-1", "2026-12-10T09:30:00.000Z", 100));
  UsageIndex index(home.path(), home.cache());
  // With no earlier refresh, the empty list leads to a whole walk that finds both files, one event
  // in each.
  const Snapshot first = index.refreshChanged({});
  EXPECT_EQ(first.files, 2);
  EXPECT_EQ(first.events.size(), 2u);
}

}  // namespace
}  // namespace brimwell
