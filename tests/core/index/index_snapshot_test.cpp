// The snapshot of the whole index: a start from it is a start from the per-file states, only
// quicker; a damaged, foreign or inconsistent one is never taken.
#include "core/index/index_snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/index/index_cache.h"
#include "core/index/usage_index.h"
#include "tests/core/index/hostile_fixture.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_home.h"

namespace brimwell {
namespace {

namespace fs = std::filesystem;
using testing::claudeLine;
using testing::claudeUserLine;
using testing::codexContextLine;
using testing::codexMetaLine;
using testing::codexTokenLine;
using testing::TempHome;

constexpr const char* kFirst = ".claude/projects/app/a.jsonl";
constexpr const char* kResumed = ".claude/projects/app/b.jsonl";
constexpr const char* kCodex = ".codex/sessions/2026/12/10/rollout-a.jsonl";
constexpr const char* kTime = "2026-12-10T10:00:01.000Z";

// Two Claude Code files share a response, recorded with other counters in the second (so
// that it keeps its own record), and a Codex file brings a plan.
void writeHome(const TempHome& home) {
  home.write(kFirst, claudeUserLine("hi") + claudeLine("shared", kTime, 10, 5) +
                         claudeLine("m2", "2026-12-10T10:05:00.000Z", 20, 7));
  home.write(kResumed, claudeLine("shared", kTime, 10, 9) + claudeLine("m3", kTime, 3, 3));
  home.write(kCodex, codexMetaLine("s-1") + codexContextLine("gpt-6.2-sol") +
                         codexTokenLine("2026-12-10T09:30:00.000Z", 100, 10, 100, 10, 60));
}

std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void expectLikeAColdRead(const TempHome& home, const Snapshot& snapshot) {
  const Snapshot cold = UsageIndex(home.path(), std::nullopt).refresh(false);
  testing::expectSameEvents(testing::eventsOf(snapshot), testing::eventsOf(cold));
  EXPECT_EQ(snapshot.invalid, cold.invalid);
  EXPECT_EQ(snapshot.files, cold.files);
  EXPECT_EQ(snapshot.plans.contains(Provider::codex), cold.plans.contains(Provider::codex));
}

TEST(IndexSnapshotTest, StartFromTheSnapshotAloneReadsNothingAndGivesTheColdResult) {
  TempHome home;
  writeHome(home);
  UsageIndex(home.path(), home.cache()).refresh(false);
  ASSERT_TRUE(IndexCache(home.cache()).loadSnapshot());
  // Without a single per-file state, the snapshot holds all a start needs.
  for (const auto& entry : fs::directory_iterator(home.cache())) {
    if (entry.path().extension() == ".counts") fs::remove(entry.path());
  }
  const Snapshot warm = UsageIndex(home.path(), home.cache()).refresh(false);
  EXPECT_EQ(warm.readBytes, 0);
  expectLikeAColdRead(home, warm);
}

// The home changes after the snapshot was written: the start reads on from it, and the result
// is a cold read's, events of equal times included in the same order.
TEST(IndexSnapshotTest, ChangesSinceTheSnapshotGiveTheColdResult) {
  const std::string appended = claudeLine("later", kTime, 2, 2);
  const struct {
    const char* name;
    std::function<void(const TempHome&)> change;
    int64_t readBytes;  // -1: not checked
  } cases[] = {
      {"a response appended, at the time of others",
       [&](const TempHome& home) { home.append(kFirst, appended); },
       static_cast<int64_t>(appended.size())},
      {"a new file",
       [](const TempHome& home) {
         home.write(".claude/projects/x/c.jsonl", claudeLine("new", kTime, 1, 1));
       },
       -1},
      {"a file gone", [](const TempHome& home) { fs::remove(home / kResumed); }, 0},
      {"a file rewritten shorter",
       [](const TempHome& home) { home.write(kResumed, claudeLine("m9", kTime, 4, 4)); }, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    writeHome(home);
    UsageIndex(home.path(), home.cache()).refresh(false);
    c.change(home);
    const Snapshot warm = UsageIndex(home.path(), home.cache()).refresh(false);
    if (c.readBytes >= 0) {
      EXPECT_EQ(warm.readBytes, c.readBytes);
    }
    expectLikeAColdRead(home, warm);
    EXPECT_EQ(testing::cacheProblems(home.cache()), "");
  }
}

TEST(IndexSnapshotTest, DamagedOrForeignSnapshotIsNeverTakenAndIsWrittenAgain) {
  TempHome home;
  writeHome(home);
  UsageIndex(home.path(), home.cache()).refresh(false);
  const IndexCache cache(home.cache());
  const fs::path file = home.cache() / IndexCache::kSnapshotName;
  const std::string whole = contentOf(file);
  const auto sealed = IndexCache::unsealed(whole);
  ASSERT_TRUE(sealed);

  // Every single byte changed is caught, by the seal or by the checks behind it.
  for (size_t i = 0; i < whole.size(); ++i) {
    std::string changed = whole;
    changed[i] = static_cast<char>(changed[i] ^ 0x20);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << changed;
    ASSERT_FALSE(cache.loadSnapshot()) << "byte " << i;
  }
  std::string otherVersion(*sealed);
  otherVersion.replace(otherVersion.find('1'), 1, "2");
  const struct {
    const char* name;
    std::function<void()> damage;
  } cases[] = {
      {"cut short", [&] { fs::resize_file(file, whole.size() / 2); }},
      {"empty", [&] { fs::resize_file(file, 0); }},
      {"a folder in its place",
       [&] {
         fs::remove(file);
         fs::create_directories(file / "inside");
       }},
      {"another version, sealed", [&] { ASSERT_TRUE(cache.storeSnapshot(otherVersion)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(file);
    std::ofstream(file, std::ios::binary) << whole;
    c.damage();
    EXPECT_FALSE(cache.loadSnapshot());
    const Snapshot warm = UsageIndex(home.path(), home.cache()).refresh(false);
    EXPECT_EQ(warm.readBytes, 0);  // from the per-file states
    expectLikeAColdRead(home, warm);
    EXPECT_EQ(contentOf(file), whole);
  }
}

// A snapshot sealed by this program but not fitting together is refused as a whole.
TEST(IndexSnapshotTest, RecordsThatDoNotHangTogetherAreRefused) {
  const Event claude{7, Instant{100}, "claude-opus-4-7", Provider::claude,
                     Tokens(1, 0, 0, 0, 1, 0)};
  const Event other{8, Instant{101}, "claude-opus-4-7", Provider::claude, Tokens(2, 0, 0, 0, 2, 0)};
  const std::vector<Event> list = {claude, other};
  IndexedFile file;
  file.state.size = file.state.offset = 10;
  file.positions = {0, 1};
  file.own = {{1, other}};
  ASSERT_TRUE(decodeIndexSnapshot(
      *encodeIndexSnapshot(list, std::vector<PlacedFile>{{1, Provider::claude, &file}})));

  const auto refused = [&](const char* name, std::vector<PlacedFile> files,
                           std::span<const Event> events) {
    SCOPED_TRACE(name);
    const auto bytes = encodeIndexSnapshot(events, files);
    ASSERT_TRUE(bytes);
    EXPECT_FALSE(decodeIndexSnapshot(*bytes));
  };
  IndexedFile beyond = file;
  beyond.positions = {0, 2};
  refused("a position beyond the list", {{1, Provider::claude, &beyond}}, list);
  IndexedFile otherKey = file;
  otherKey.own = {{0, other}};
  refused("an own record of another key", {{1, Provider::claude, &otherKey}}, list);
  IndexedFile unordered = file;
  unordered.own = {{1, other}, {0, claude}};
  refused("own records out of order", {{1, Provider::claude, &unordered}}, list);
  refused("events of another provider", {{1, Provider::codex, &file}}, list);
  refused("an identity twice", {{1, Provider::claude, &file}, {1, Provider::claude, &file}}, list);

  IndexedFile holding = file;
  holding.state.events = {claude};
  EXPECT_FALSE(encodeIndexSnapshot(list, std::vector<PlacedFile>{{1, Provider::claude, &holding}}));
}

// Starts, rebuilds (each writes the snapshot) and appends at once on one cache: every start
// sees a whole snapshot or none, and the end agrees with a cold read.
TEST(IndexSnapshotTest, ConcurrentStartsAndRebuildsOnOneCacheLoseNothing) {
  TempHome home;
  writeHome(home);
  UsageIndex(home.path(), home.cache()).refresh(false);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&home, t] {
      for (int i = 0; i < 12; ++i) {
        const Snapshot snapshot = UsageIndex(home.path(), home.cache()).refresh((i + t) % 3 == 0);
        EXPECT_EQ(snapshot.skipped, 0);
        EXPECT_GE(snapshot.events.size(), 4u);
      }
    });
  }
  for (int i = 0; i < 30; ++i) {
    home.append(kFirst, claudeLine("append-" + std::to_string(i), kTime, i, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(testing::cacheProblems(home.cache()), "");
  expectLikeAColdRead(home, UsageIndex(home.path(), home.cache()).refresh(false));
}

}  // namespace
}  // namespace brimwell
