// The refresh: discovery, incremental reads, identities, cache use and plans.
#include "core/index/usage_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "core/index/index_cache.h"
#include "core/index/indexed_file.h"
#include "core/index/input.h"
#include "core/index/thread_pool.h"
#include "tests/core/readers/reader_fixture.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_home.h"
#include "tests/support/threads.h"

namespace brimwell {
namespace {

using testing::claudeLine;
using testing::claudeUserLine;
using testing::codexContextLine;
using testing::codexMetaLine;
using testing::codexTokenLine;
using testing::TempHome;

constexpr const char* kClaudeFile = ".claude/projects/app/one.jsonl";
constexpr const char* kCodexFile = ".codex/sessions/2026/12/10/rollout-a.jsonl";

// The files of a cache directory and their bytes, but for the snapshot of the whole index:
// a saving written only once the index has moved far enough from it.
std::map<std::string, std::string> cacheFiles(const std::filesystem::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().filename() == IndexCache::kSnapshotName) continue;
    std::ostringstream bytes;
    bytes << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    files[entry.path().filename()] = bytes.str();
  }
  return files;
}

class UsageIndexTest : public ::testing::Test {
 protected:
  void writeBothTools() {
    home.write(kClaudeFile, claudeUserLine("hi") +
                                claudeLine("m1", "2026-12-10T10:00:01.000Z", 10, 5) +
                                claudeLine("m2", "2026-12-10T10:05:00.000Z", 20, 7));
    home.write(kCodexFile, codexMetaLine("s-1") + codexContextLine("gpt-6.2-sol") +
                               codexTokenLine("2026-12-10T09:30:00.000Z", 100, 10, 100, 10));
  }

  TempHome home;
};

TEST_F(UsageIndexTest, EmptyHomeGivesAnEmptySnapshotWithoutProgress) {
  UsageIndex index(home.path(), home.cache());
  int calls = 0;
  const Snapshot snapshot = index.refresh(false, [&](double) { ++calls; });
  EXPECT_EQ(snapshot.files, 0);
  EXPECT_EQ(snapshot.skipped, 0);
  EXPECT_EQ(snapshot.invalid, 0);
  EXPECT_EQ(snapshot.readBytes, 0);
  EXPECT_TRUE(snapshot.events.empty());
  EXPECT_TRUE(snapshot.plans.empty());
  EXPECT_EQ(calls, 0);
}

TEST_F(UsageIndexTest, SecondPassOverUnchangedFilesReadsNothing) {
  writeBothTools();
  UsageIndex index(home.path(), home.cache());
  std::vector<double> progress;
  const Snapshot first = index.refresh(false, [&](double f) { progress.push_back(f); });
  EXPECT_EQ(first.files, 2);
  EXPECT_EQ(first.events.size(), 3u);
  EXPECT_GT(first.readBytes, 0);
  ASSERT_FALSE(progress.empty());
  EXPECT_DOUBLE_EQ(progress.back(), 1.0);

  const Snapshot second = index.refresh(false);
  EXPECT_EQ(second.readBytes, 0);
  EXPECT_EQ(second.files, 2);
  EXPECT_EQ(second.events.size(), 3u);
  EXPECT_EQ(second.revision, first.revision);
  // Events come out in time order, whatever file they came from.
  EXPECT_EQ(first.events[0].provider, Provider::codex);
  EXPECT_EQ(first.events[0].model, "gpt-6.2-sol");
  EXPECT_LE(first.events[1].time, first.events[2].time);
}

TEST_F(UsageIndexTest, GrownFileIsReadOnlyFromItsOffset) {
  writeBothTools();
  UsageIndex index(home.path(), home.cache());
  const Snapshot first = index.refresh(false);
  const std::string more = claudeLine("m3", "2026-12-10T11:00:00.000Z", 30, 9);
  home.append(kClaudeFile, more);
  const Snapshot second = index.refresh(false);
  EXPECT_EQ(second.readBytes, static_cast<int64_t>(more.size()));
  ASSERT_EQ(second.events.size(), 4u);
  EXPECT_EQ(second.events[3].tokens.input, 30);
  EXPECT_EQ(second.revision, first.revision + 1);
}

TEST_F(UsageIndexTest, HeldSnapshotsKeepTheirEventsWhileTheIndexMovesOn) {
  writeBothTools();
  UsageIndex index(home.path(), home.cache());
  const Snapshot first = index.refresh(false);
  home.append(kClaudeFile, claudeLine("m3", "2026-12-10T11:00:00.000Z", 30, 9));  // at the end
  const Snapshot second = index.refresh(false);
  home.append(kClaudeFile, claudeLine("m4", "2026-12-10T08:00:00.000Z", 40, 9));  // earliest
  const Snapshot third = index.refresh(false);

  ASSERT_EQ(first.events.size(), 3u);
  EXPECT_EQ(first.events[2].tokens.input, 20);
  ASSERT_EQ(second.events.size(), 4u);
  EXPECT_EQ(second.events[3].tokens.input, 30);
  ASSERT_EQ(third.events.size(), 5u);
  EXPECT_EQ(third.events[0].tokens.input, 40);
  EXPECT_EQ(third.events[4].tokens.input, 30);
}

TEST_F(UsageIndexTest, PartialLastLineIsReadOnceCompleted) {
  const std::string line = claudeLine("m1", "2026-12-10T10:00:01.000Z", 10, 5);
  home.write(kClaudeFile, line.substr(0, line.size() / 2));
  UsageIndex index(home.path(), home.cache());
  const Snapshot first = index.refresh(false);
  EXPECT_EQ(first.events.size(), 0u);
  EXPECT_EQ(first.invalid, 0);

  home.append(kClaudeFile, line.substr(line.size() / 2));
  const Snapshot second = index.refresh(false);
  EXPECT_EQ(second.events.size(), 1u);
  EXPECT_EQ(second.invalid, 0);
  EXPECT_EQ(second.readBytes, static_cast<int64_t>(line.size()));
}

TEST_F(UsageIndexTest, MalformedCompleteLineCountsInEveryLaterSnapshot) {
  home.write(kClaudeFile, std::string(R"({"type":"assistant","usage": oops})") + "\n" +
                              claudeLine("m1", "2026-12-10T10:00:01.000Z", 10, 5));
  UsageIndex index(home.path(), home.cache());
  EXPECT_EQ(index.refresh(false).invalid, 1);
  const Snapshot again = index.refresh(false);
  EXPECT_EQ(again.invalid, 1);
  EXPECT_TRUE(again.incomplete());
  EXPECT_EQ(again.events.size(), 1u);
}

TEST_F(UsageIndexTest, MovedFilesKeepTheirIdentityAndAreNotReadAgain) {
  writeBothTools();
  UsageIndex index(home.path(), home.cache());
  const Snapshot first = index.refresh(false);
  std::filesystem::create_directories(home / ".codex/archived_sessions");
  std::filesystem::rename(home / kCodexFile, home / ".codex/archived_sessions/rollout-a.jsonl");
  std::filesystem::rename(home / kClaudeFile, home / ".claude/projects/app/renamed.jsonl");
  const Snapshot second = index.refresh(false);
  EXPECT_EQ(second.readBytes, 0);
  EXPECT_EQ(second.files, 2);
  EXPECT_EQ(second.events.size(), first.events.size());
}

TEST_F(UsageIndexTest, ReplacedOrShrunkFilesAreReadFromTheStart) {
  writeBothTools();
  UsageIndex index(home.path(), home.cache());
  index.refresh(false);

  // A new file under the old name: new identity, old state dropped, no double counting.
  std::filesystem::remove(home / kClaudeFile);
  const std::string replacement = claudeLine("m9", "2026-12-10T12:00:00.000Z", 1, 1);
  home.write(kClaudeFile, replacement);
  Snapshot snapshot = index.refresh(false);
  EXPECT_EQ(snapshot.readBytes, static_cast<int64_t>(replacement.size()));
  EXPECT_EQ(snapshot.events.size(), 2u);

  // The same file shrinking.
  const std::string shorter = claudeLine("m8", "2026-12-10T12:30:00.000Z", 1, 1);
  home.write(kClaudeFile, shorter);
  snapshot = index.refresh(false);
  EXPECT_EQ(snapshot.readBytes, static_cast<int64_t>(shorter.size()));
  ASSERT_EQ(snapshot.events.size(), 2u);
  EXPECT_EQ(snapshot.events[1].tokens.input, 1);
}

// An editor (or a tool starting over) truncates the file and writes it again, longer than
// before: same identity, later time, and the old offset now falls inside a line.
TEST_F(UsageIndexTest, FileRewrittenInPlacePastItsOldSizeIsReadFromTheStart) {
  const std::string old = claudeLine("m1", "2026-12-10T10:00:01.000Z", 10, 5);
  const auto file = home.write(kClaudeFile, old);
  UsageIndex index(home.path(), home.cache());
  index.refresh(false);
  const uint64_t identity = Input::of(file, Provider::claude)->id;
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);

  const std::string rewritten =
      claudeLine("n1-" + std::string(200, 'x'), "2026-12-10T11:00:00.000Z", 30, 3,
                 "claude-opus-4-7", "assistant") +
      claudeLine("n2", "2026-12-10T11:05:00.000Z", 40, 4);
  ASSERT_GT(rewritten.size(), old.size());
  // The old offset falls inside the first line, and what follows it there would pass the
  // filter: read on from the offset, it would count as a malformed line.
  ASSERT_NE(rewritten[old.size() - 1], '\n');
  const std::string rest = rewritten.substr(old.size(), rewritten.find('\n') - old.size());
  ASSERT_NE(rest.find("\"usage\""), std::string::npos);
  ASSERT_NE(rest.find("\"assistant\""), std::string::npos);
  home.write(kClaudeFile, rewritten);  // truncates and writes: the same inode
  const timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec + 1, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  ASSERT_EQ(Input::of(file, Provider::claude)->id, identity);
  const std::vector<Event> expected = [&] {
    const Snapshot cold = UsageIndex(home.path(), std::nullopt).refresh(false);
    return std::vector<Event>(cold.events.begin(), cold.events.end());
  }();
  ASSERT_EQ(expected.size(), 2u);

  // A new index starting from the cache, and the index that read the old content.
  for (const bool warm : {true, false}) {
    SCOPED_TRACE(warm ? "warm start" : "same index");
    const Snapshot snapshot =
        warm ? UsageIndex(home.path(), home.cache()).refresh(false) : index.refresh(false);
    EXPECT_EQ(snapshot.invalid, 0);
    EXPECT_EQ(snapshot.skipped, 0);
    testing::expectSameEvents({snapshot.events.begin(), snapshot.events.end()}, expected);
    if (warm) {
      EXPECT_EQ(snapshot.readBytes, static_cast<int64_t>(rewritten.size()));
    }
  }
}

// Growing files keep being read on from their offsets, the check costs them nothing.
TEST_F(UsageIndexTest, FileThatOnlyGrewIsReadOnFromItsOffset) {
  writeBothTools();
  UsageIndex index(home.path(), home.cache());
  index.refresh(false);
  const std::string more = claudeLine("m3", "2026-12-10T11:00:00.000Z", 30, 9);
  const std::string codexMore = codexTokenLine("2026-12-10T09:40:00.000Z", 250, 30, 150, 20);
  home.append(kClaudeFile, more);
  home.append(kCodexFile, codexMore);
  const Snapshot snapshot = index.refresh(false);
  EXPECT_EQ(snapshot.readBytes, static_cast<int64_t>(more.size() + codexMore.size()));
  EXPECT_EQ(snapshot.events.size(), 5u);
  EXPECT_EQ(snapshot.invalid, 0);
}

// The index keeps its threads between refreshes: once a refresh has needed them, a refresh
// of an unchanged home, or of one response appended, starts none. (The first refresh leaves
// at least three: two cache writers and a reader run at once, and an unchanged refresh asks
// for three discovery helpers with four threads.)
TEST_F(UsageIndexTest, RefreshesAfterTheFirstStartNoThread) {
  writeBothTools();
  for (int i = 0; i < 6; ++i) {
    home.write(".claude/projects/more/s" + std::to_string(i) + ".jsonl",
               claudeLine("x" + std::to_string(i), "2026-12-10T10:00:00.000Z", i, i));
  }
  UsageIndex index(home.path(), home.cache(), 4);
  const Snapshot first = index.refresh(false);
  ASSERT_EQ(first.files, 8);
  const uint64_t started = ThreadPool::threadsStarted();
  EXPECT_GT(started, 0u);

  EXPECT_EQ(index.refresh(false).readBytes, 0);
  EXPECT_EQ(ThreadPool::threadsStarted(), started) << "an unchanged refresh started a thread";

  home.append(kClaudeFile, claudeLine("m3", "2026-12-10T11:00:00.000Z", 30, 9));
  EXPECT_GT(index.refresh(false).readBytes, 0);
  EXPECT_EQ(ThreadPool::threadsStarted(), started) << "an appending refresh started a thread";
}

TEST_F(UsageIndexTest, ThreadsLiveWithTheIndexAndEndWithIt) {
  writeBothTools();
  const size_t before = testing::settledThreadCount();
  {
    UsageIndex index(home.path(), home.cache(), 4);
    EXPECT_EQ(testing::threadCount(), before);  // none before the first refresh
    index.refresh(false);
    EXPECT_GT(testing::threadCount(), before);  // kept for the next refresh
  }
  EXPECT_TRUE(testing::threadCountFallsTo(before));
}

TEST_F(UsageIndexTest, HardLinkedFileIsReadOnce) {
  writeBothTools();
  std::filesystem::create_hard_link(home / kClaudeFile, home / ".claude/projects/app/link.jsonl");
  UsageIndex index(home.path(), home.cache());
  const Snapshot snapshot = index.refresh(false);
  EXPECT_EQ(snapshot.files, 2);
  EXPECT_EQ(snapshot.events.size(), 3u);
}

TEST_F(UsageIndexTest, SymlinkedRootIsSkippedAndPreventsPruning) {
  writeBothTools();
  home.write("elsewhere/projects/app/x.jsonl", claudeLine("m5", "2026-12-10T10:00:00Z", 1, 1));
  {
    UsageIndex index(home.path(), home.cache());
    index.refresh(false);
  }
  ASSERT_EQ(cacheFiles(home.cache()).size(), 2u);
  // Now the Claude root becomes a link: skipped, its files gone from the snapshot, but the
  // cache keeps their states because the refresh skipped something.
  std::filesystem::remove_all(home / ".claude/projects");
  std::filesystem::create_directory_symlink(home / "elsewhere/projects", home / ".claude/projects");
  UsageIndex index(home.path(), home.cache());
  const Snapshot snapshot = index.refresh(false);
  EXPECT_EQ(snapshot.skipped, 1);
  EXPECT_EQ(snapshot.files, 1);
  EXPECT_TRUE(snapshot.incomplete());
  EXPECT_EQ(cacheFiles(home.cache()).size(), 2u);
}

TEST_F(UsageIndexTest, HiddenEntriesAndOtherExtensionsAreIgnored) {
  writeBothTools();
  home.write(".claude/projects/.hidden/x.jsonl", claudeLine("h1", "2026-12-10T10:00:00Z", 1, 1));
  home.write(".claude/projects/app/.x.jsonl", claudeLine("h2", "2026-12-10T10:00:00Z", 1, 1));
  home.write(".claude/projects/app/x.JSONL", claudeLine("h3", "2026-12-10T10:00:00Z", 1, 1));
  home.write(".claude/projects/app/x.json", claudeLine("h4", "2026-12-10T10:00:00Z", 1, 1));
  UsageIndex index(home.path(), home.cache());
  EXPECT_EQ(index.refresh(false).files, 2);
}

TEST_F(UsageIndexTest, WarmCacheStartsWithoutReadingAndKeepsEveryEvent) {
  writeBothTools();
  Snapshot cold;
  {
    UsageIndex index(home.path(), home.cache());
    cold = index.refresh(false);
  }
  UsageIndex index(home.path(), home.cache());
  const Snapshot warm = index.refresh(false);
  EXPECT_EQ(warm.readBytes, 0);
  ASSERT_EQ(warm.events.size(), cold.events.size());
  for (size_t i = 0; i < cold.events.size(); ++i) {
    EXPECT_EQ(warm.events[i].key, cold.events[i].key);
    EXPECT_EQ(warm.events[i].time, cold.events[i].time);
    EXPECT_EQ(warm.events[i].tokens, cold.events[i].tokens);
  }
  EXPECT_TRUE(warm.plans.contains(Provider::codex));
}

TEST_F(UsageIndexTest, DirectoryInPlaceOfACacheFileIsReplacedOnce) {
  writeBothTools();
  UsageIndex(home.path(), home.cache()).refresh(false);
  for (const auto& entry : std::filesystem::directory_iterator(home.cache())) {
    std::filesystem::remove(entry.path());
    std::filesystem::create_directories(entry.path() / "in-the-way");
  }
  const Snapshot replaced = UsageIndex(home.path(), home.cache()).refresh(false);
  EXPECT_GT(replaced.readBytes, 0);
  const Snapshot warm = UsageIndex(home.path(), home.cache()).refresh(false);
  EXPECT_EQ(warm.readBytes, 0);
  EXPECT_EQ(warm.events.size(), replaced.events.size());
}

TEST_F(UsageIndexTest, TornCacheFileOnlyMeansReadingTheFileAgain) {
  writeBothTools();
  {
    UsageIndex index(home.path(), home.cache());
    index.refresh(false);
  }
  for (const auto& entry : std::filesystem::directory_iterator(home.cache())) {
    std::filesystem::resize_file(entry.path(), std::filesystem::file_size(entry.path()) / 2);
  }
  UsageIndex index(home.path(), home.cache());
  const Snapshot snapshot = index.refresh(false);
  EXPECT_EQ(snapshot.events.size(), 3u);
  EXPECT_GT(snapshot.readBytes, 0);
  // The rewritten cache files are whole again.
  UsageIndex later(home.path(), home.cache());
  EXPECT_EQ(later.refresh(false).readBytes, 0);
}

TEST_F(UsageIndexTest, UncreatableCacheDirectoryLosesNothing) {
  writeBothTools();
  home.write("blocker", "a file where the cache directory should go");
  UsageIndex index(home.path(), home / "blocker" / "cache");
  EXPECT_EQ(index.refresh(false).events.size(), 3u);
  EXPECT_EQ(index.refresh(false).readBytes, 0);
}

TEST_F(UsageIndexTest, VanishedFileLosesItsStateAndCacheFile) {
  writeBothTools();
  UsageIndex index(home.path(), home.cache());
  index.refresh(false);
  std::filesystem::remove(home / kCodexFile);
  const Snapshot snapshot = index.refresh(false);
  EXPECT_EQ(snapshot.files, 1);
  EXPECT_EQ(snapshot.events.size(), 2u);
  EXPECT_FALSE(snapshot.plans.contains(Provider::codex));
  EXPECT_EQ(cacheFiles(home.cache()).size(), 1u);
}

// A warm start lists the cache once: what that listing shows stale (a state of a file that is
// gone, a temporary file a killed store left) is removed all the same, and nothing else is.
TEST_F(UsageIndexTest, WarmStartRemovesWhatItsCacheListingShowedStale) {
  writeBothTools();
  { UsageIndex(home.path(), home.cache()).refresh(false); }
  const std::map<std::string, std::string> kept = cacheFiles(home.cache());
  ASSERT_EQ(kept.size(), 2u);
  const struct {
    const char* name;
    std::vector<std::string> planted;
  } cases[] = {
      {"nothing stale", {}},
      {"a state of a file that is gone", {"abc.counts"}},
      {"a temporary file", {kept.begin()->first + ".Ab3xYz.tmp"}},
      {"both", {"abc.counts", "abd.counts.q1w2e3.tmp"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : c.planted) home.write("cache/" + name, "left behind");
    UsageIndex index(home.path(), home.cache());
    const Snapshot snapshot = index.refresh(false);
    EXPECT_EQ(snapshot.readBytes, 0);
    EXPECT_EQ(snapshot.events.size(), 3u);
    EXPECT_EQ(cacheFiles(home.cache()), kept);
  }
}

TEST_F(UsageIndexTest, ResponseRepeatedInAResumedSessionCountsOnce) {
  const std::string shared = claudeLine("m1", "2026-12-10T10:00:01.000Z", 10, 5);
  home.write(kClaudeFile, shared);
  UsageIndex index(home.path(), home.cache());
  index.refresh(false);
  home.write(".claude/projects/app/resumed.jsonl",
             shared + claudeLine("m2", "2026-12-10T11:00:00.000Z", 3, 3));
  const Snapshot snapshot = index.refresh(false);
  EXPECT_EQ(snapshot.events.size(), 2u);
}

TEST_F(UsageIndexTest, RebuildReadsEverythingAgain) {
  writeBothTools();
  UsageIndex index(home.path(), home.cache());
  const Snapshot first = index.refresh(false);
  const Snapshot rebuilt = index.refresh(true);
  EXPECT_EQ(rebuilt.readBytes, first.readBytes);
  EXPECT_EQ(rebuilt.events.size(), first.events.size());
  EXPECT_NE(rebuilt.revision, first.revision);
}

TEST_F(UsageIndexTest, NewestCodexPlanWins) {
  home.write(".codex/sessions/a.jsonl",
             codexTokenLine("2026-12-10T10:00:00.000Z", 10, 1, 10, 1, /*usedPercent=*/60));
  home.write(".codex/sessions/b.jsonl",
             codexTokenLine("2026-12-10T09:00:00.000Z", 10, 1, 10, 1, /*usedPercent=*/30));
  UsageIndex index(home.path(), home.cache());
  const Snapshot snapshot = index.refresh(false);
  ASSERT_TRUE(snapshot.plans.contains(Provider::codex));
  EXPECT_EQ(snapshot.plans.find(Provider::codex)->windows.at(0).used, 60);
  EXPECT_EQ(snapshot.plans.find(Provider::codex)->name, "Pro");
}

std::string statusFile(double used) {
  return R"({"oauthAccount":{"accountUuid":"a","planDisplayName":"Max"},"cachedUsageUtilization":{"fetchedAtMs":1765000000000,"accountUuid":"a","utilization":{"five_hour":{"utilization":)" +
         std::to_string(static_cast<int>(used)) + R"(,"resets_at":"2099-01-01T00:00:00Z"}}}})";
}

TEST_F(UsageIndexTest, StatusFileIsReadAgainOnlyWhenItChangesOrOnRebuild) {
  const auto file = home.write(".claude.json", statusFile(42));
  UsageIndex index(home.path(), home.cache());
  ASSERT_TRUE(index.refresh(false).plans.contains(Provider::claude));

  // Same inode, size and modification time, other content: not read again.
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  home.write(".claude.json", statusFile(43));
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_EQ(index.refresh(false).plans.find(Provider::claude)->windows.at(0).used, 42);
  EXPECT_EQ(index.refresh(true).plans.find(Provider::claude)->windows.at(0).used, 43);

  std::filesystem::remove(file);
  EXPECT_FALSE(index.refresh(false).plans.contains(Provider::claude));
}

TEST_F(UsageIndexTest, ParallelAndSequentialRefreshesAgree) {
  for (int f = 0; f < 24; ++f) {
    std::string lines;
    for (int i = 0; i < 20; ++i) {
      lines += claudeLine("m" + std::to_string(i % 7),
                          "2026-12-10T10:00:0" + std::to_string(i % 10) + ".000Z", f + i, i);
    }
    home.write(".claude/projects/p" + std::to_string(f % 3) + "/s" + std::to_string(f) + ".jsonl",
               lines);
  }
  UsageIndex sequential(home.path(), std::nullopt, 1);
  UsageIndex parallel(home.path(), std::nullopt, 8);
  const Snapshot a = sequential.refresh(false);
  const Snapshot b = parallel.refresh(false);
  ASSERT_EQ(a.events.size(), b.events.size());
  for (size_t i = 0; i < a.events.size(); ++i) {
    EXPECT_EQ(a.events[i].key, b.events[i].key);
    EXPECT_EQ(a.events[i].tokens, b.events[i].tokens);
  }
}

std::vector<Event> eventsOf(const Snapshot& snapshot) {
  return {snapshot.events.begin(), snapshot.events.end()};
}

void expectSameRecords(const std::vector<Event>& actual, const std::vector<Event>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_TRUE(sameRecord(actual[i], expected[i])) << "event " << i;
  }
}

// The index keeps each event once, in its list, and each file only where its events are and
// its own record of those the list combined with another file's. Through every way the list
// changes (appended in place, merged, rebuilt, a file read on that shares a response with
// another, an earlier response continued, a file rewritten, a file gone), the index must show
// what a fresh index shows, write the cache a fresh index writes (each file's own records,
// byte for byte), and leave every snapshot handed out before as it was.
TEST_F(UsageIndexTest, EventsHeldOnceLookAsIfReadAfreshAndHeldSnapshotsNeverChange) {
  constexpr const char* kResumed = ".claude/projects/app/resumed.jsonl";
  writeBothTools();
  UsageIndex index(home.path(), home.cache());
  std::vector<std::pair<Snapshot, std::vector<Event>>> held;
  const auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    const Snapshot snapshot = index.refresh(false);
    EXPECT_EQ(snapshot.invalid, 0);
    EXPECT_EQ(snapshot.skipped, 0);
    TempHome fresh;
    const Snapshot expected = UsageIndex(home.path(), fresh.cache()).refresh(false);
    expectSameRecords(eventsOf(snapshot), eventsOf(expected));
    EXPECT_EQ(cacheFiles(home.cache()), cacheFiles(fresh.cache()));
    held.emplace_back(snapshot, eventsOf(snapshot));
    for (const auto& [view, copy] : held) expectSameRecords(eventsOf(view), copy);
  };
  check("first refresh");
  home.append(kClaudeFile, claudeLine("m3", "2026-12-10T11:00:00.000Z", 30, 9));
  check("appended after the last event");
  home.append(kClaudeFile, claudeLine("m4", "2026-12-10T08:00:00.000Z", 40, 9));
  check("appended before the first event");
  // A resumed session repeats m2 as the stream first wrote it: more input, less output. The
  // list combines both records; each file keeps its own.
  home.write(kResumed, claudeLine("m2", "2026-12-10T10:05:00.000Z", 25, 3) +
                           claudeLine("m5", "2026-12-10T12:00:00.000Z", 5, 5));
  check("a resumed session");
  home.append(kResumed, claudeLine("m6", "2026-12-10T12:30:00.000Z", 6, 6));
  check("the resumed session read on");
  home.append(kClaudeFile, claudeLine("m1", "2026-12-10T10:00:01.000Z", 10, 50));
  check("an earlier response continued");
  home.append(kCodexFile, codexTokenLine("2026-12-10T09:40:00.000Z", 250, 30, 150, 20));
  check("a Codex record between earlier ones");
  home.write(kResumed, claudeLine("m2", "2026-12-10T10:05:00.000Z", 26, 2));
  check("the resumed session rewritten shorter");
  std::filesystem::remove(home / kClaudeFile);
  check("the first session gone");

  TempHome fresh;
  expectSameRecords(eventsOf(UsageIndex(home.path(), home.cache()).refresh(false)),
                    eventsOf(UsageIndex(home.path(), fresh.cache()).refresh(false)));
}

}  // namespace
}  // namespace brimwell
