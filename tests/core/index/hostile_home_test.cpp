// Hostile homes: odd file types and links under the roots, unreadable files and folders,
// read-only and broken caches, a full disk. A refresh counts each only in `skipped`, keeps
// every other file's events exact and leaves only whole files in the cache directory.
//
// Cases that need another user, their own mounts or a file size limit run in a forked child,
// so that nothing changes for this process; a case the machine cannot set up is skipped.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "core/index/index_cache.h"
#include "core/index/input.h"
#include "core/index/session_file_reader.h"
#include "tests/core/index/hostile_fixture.h"
#include "tests/support/child_process.h"

namespace brimwell {
namespace {

namespace fs = std::filesystem;
using testing::becomeUnprivileged;
using testing::ChildReport;
using testing::claudeLine;
using testing::codexMetaLine;
using testing::codexTokenLine;
using testing::Counts;
using testing::countsOf;
using testing::inChild;
using testing::TempHome;

constexpr const char* kTime = "2026-12-10T12:00:00.000Z";

// In a child: mounts of its own, which vanish with it. Why not, when the machine refuses.
std::optional<std::string> ownMounts() {
  if (unshare(CLONE_NEWNS) != 0) return "no mount namespace of its own (needs CAP_SYS_ADMIN)";
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return "cannot make the mounts private";
  }
  return std::nullopt;
}

std::map<std::string, std::string> filesIn(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return files;
}

class HostileHomeTest : public testing::HostileHomeFixture {
 protected:
  void expectCleanOnly(const Snapshot& snapshot) {
    EXPECT_EQ(snapshot.skipped, 0);
    EXPECT_EQ(snapshot.invalid, 0);
    testing::expectSameEvents(testing::eventsOf(snapshot), cleanEvents);
  }

  // Ten more sessions with `responses` more responses each, named by `batch`: enough of
  // them make a state outgrow a small cache file.
  void writeMoreSessions(const std::string& batch, int responses) {
    for (int i = 0; i < 10; ++i) {
      const std::string file = ".claude/projects/more/s" + std::to_string(i) + ".jsonl";
      if (!fs::exists(home / file)) home.write(file, "");
      for (int r = 0; r < responses; ++r) {
        home.append(file,
                    claudeLine(batch + std::to_string(i) + "-" + std::to_string(r), kTime, 1, 1));
      }
    }
  }
};

TEST_F(HostileHomeTest, OddEntriesUnderTheRootsAreIgnored) {
  // A folder named like a session file is walked like any folder; its sessions count.
  home.write(".claude/projects/x.jsonl/inner.jsonl", claudeLine("inner", kTime, 3, 3));
  fs::create_directories(home / ".claude/projects/empty.jsonl");
  // Nothing but regular files is opened: a FIFO (held open, so that a reader would fail
  // rather than wait), a socket, a device that never ends, and links of every kind.
  const fs::path projects = home / ".claude/projects/app";
  ASSERT_EQ(mkfifo((projects / "pipe.jsonl").c_str(), 0600), 0);
  const int fifo = open((projects / "pipe.jsonl").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(fifo, 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = projects / "sock.jsonl";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  mknod((projects / "zero.jsonl").c_str(), S_IFCHR | 0600, makedev(1, 5));  // root only
  fs::create_symlink("clean.jsonl", projects / "link.jsonl");
  fs::create_symlink("nowhere.jsonl", projects / "dangling.jsonl");
  home.write("elsewhere/other.jsonl", claudeLine("elsewhere", kTime, 9, 9));
  fs::create_directory_symlink(home / "elsewhere", home / ".claude/projects/linked");

  const Snapshot snapshot = UsageIndex(home.path(), home.cache()).refresh(false);
  close(fifo);
  close(sock);
  EXPECT_EQ(snapshot.files, 3);
  EXPECT_EQ(snapshot.skipped, 0);
  EXPECT_EQ(snapshot.invalid, 0);
  const std::vector<Event> inner = testing::without(
      testing::eventsOf(snapshot),
      {cleanEvents[0].key, cleanEvents[1].key, cleanEvents[2].key, cleanEvents[3].key});
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(inner[0].tokens.input, 3);
  EXPECT_EQ(testing::cacheProblems(home.cache()), "");
}

// A session file that becomes a FIFO between discovery and the read, with nobody writing to
// it. The read must fail at once (counted in `skipped`) rather than wait for a writer; a child
// process with an alarm turns a wait into a failure instead of a hung test.
TEST_F(HostileHomeTest, SessionFileTurnedFifoAfterDiscoveryIsNotWaitedOn) {
  const fs::path file = home / testing::kCleanClaude;
  const Input discovered = *Input::of(file, Provider::claude);
  fs::remove(file);
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(10);
    SessionFileReader reader;
    _exit(reader.read(discovered, std::nullopt) ? 1 : 0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << "the read waited";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the read did not fail";
}

TEST_F(HostileHomeTest, SymlinkLoopsUnderTheRootsAreNotFollowed) {
  fs::create_directory_symlink(".", home / ".claude/projects/loop");
  fs::create_directory_symlink("b", home / ".claude/projects/app/a");
  fs::create_directory_symlink("a", home / ".claude/projects/app/b");
  fs::create_directory_symlink("..", home / ".codex/sessions/up");
  fs::create_directory_symlink("../2026", home / ".codex/sessions/2026/self");
  const Snapshot snapshot = UsageIndex(home.path(), home.cache()).refresh(false);
  EXPECT_EQ(snapshot.files, 2);
  expectCleanOnly(snapshot);
}

TEST_F(HostileHomeTest, UnreadableFilesAndFoldersAreSkippedAndStatesKept) {
  home.write(".claude/projects/locked/secret.jsonl", claudeLine("locked-1", kTime, 4, 4));
  home.write(".claude/projects/closed/hidden.jsonl", claudeLine("closed-1", kTime, 5, 5));
  TempHome reference;
  testing::writeCleanSessions(reference);
  reference.write(".claude/projects/locked/secret.jsonl", claudeLine("locked-1", kTime, 4, 4));
  const std::vector<Event> expected = testing::coldEvents(reference.path());

  const fs::path closed = home / ".claude/projects/closed";
  const fs::path secret = home / ".claude/projects/locked/secret.jsonl";
  const ChildReport report = inChild([&](ChildReport& out) -> std::optional<std::string> {
    if (auto why = becomeUnprivileged(home.path())) return why;
    chmod(closed.c_str(), 0);
    UsageIndex index(home.path(), home.cache());
    out.runs.push_back(countsOf(index.refresh(false)));
    // A file read before becomes unreadable while it grows: its earlier state still counts.
    std::ofstream(secret, std::ios::app) << claudeLine("locked-2", kTime, 6, 6);
    chmod(secret.c_str(), 0);
    out.runs.push_back(countsOf(index.refresh(false)));
    out.cacheProblems = testing::cacheProblems(home.cache());
    return std::nullopt;
  });
  chmod(closed.c_str(), 0755);
  chmod(secret.c_str(), 0644);
  if (!report.skip.empty()) GTEST_SKIP() << report.skip;
  ASSERT_EQ(report.runs.size(), 2u);
  EXPECT_EQ(report.runs[0].skipped, 1);  // the folder
  EXPECT_EQ(report.runs[0].files, 3);
  testing::expectSameEvents(report.runs[0].events, expected);
  EXPECT_EQ(report.runs[1].skipped, 2);  // the folder and the file
  EXPECT_EQ(report.runs[1].invalid, 0);
  testing::expectSameEvents(report.runs[1].events, expected);
  EXPECT_EQ(report.cacheProblems, "");
}

// A folder that can be listed but not searched: its session files are seen by name, but
// their metadata cannot be read. The refresh must not call itself complete.
TEST_F(HostileHomeTest, SessionFilesThatCannotBeExaminedAreCountedAsSkipped) {
  home.write(".claude/projects/listed/unseen.jsonl", claudeLine("unseen", kTime, 4, 4));
  const fs::path listed = home / ".claude/projects/listed";
  const ChildReport report = inChild([&](ChildReport& out) -> std::optional<std::string> {
    if (auto why = becomeUnprivileged(home.path())) return why;
    chmod(listed.c_str(), 0444);
    out.runs.push_back(countsOf(UsageIndex(home.path(), home.cache()).refresh(false)));
    return std::nullopt;
  });
  chmod(listed.c_str(), 0755);
  if (!report.skip.empty()) GTEST_SKIP() << report.skip;
  ASSERT_EQ(report.runs.size(), 1u);
  EXPECT_EQ(report.runs[0].skipped, 1);
  testing::expectSameEvents(report.runs[0].events, cleanEvents);
}

TEST_F(HostileHomeTest, CacheBelowAFileIsNeverCreatedAndLosesNothing) {
  home.write("blocker", "not a folder");
  const fs::path cache = home / "blocker/cache";
  UsageIndex index(home.path(), cache);
  expectCleanOnly(index.refresh(false));
  home.append(testing::kCleanClaude, claudeLine("later", kTime, 2, 2));
  const Snapshot second = index.refresh(false);
  EXPECT_EQ(second.events.size(), 5u);
  EXPECT_EQ(second.readBytes, static_cast<int64_t>(claudeLine("later", kTime, 2, 2).size()));
  EXPECT_EQ(testing::coldEvents(home.path()).size(), 5u);
  std::ifstream in(home / "blocker");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a folder");
}

TEST_F(HostileHomeTest, WarmCacheOnAReadOnlyMountIsUsedAndLeftAsItWas) {
  UsageIndex(home.path(), home.cache()).refresh(false);
  const auto before = filesIn(home.cache());
  const std::string later = claudeLine("later", kTime, 2, 2);
  home.append(testing::kCleanClaude, later);
  const std::vector<Event> expected = testing::coldEvents(home.path());

  const fs::path cache = home.cache();
  const ChildReport report = inChild([&](ChildReport& out) -> std::optional<std::string> {
    if (auto why = ownMounts()) return why;
    if (mount(cache.c_str(), cache.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, cache.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      return "cannot mount the cache read-only";
    }
    UsageIndex index(home.path(), cache);
    out.runs.push_back(countsOf(index.refresh(false)));
    out.runs.push_back(countsOf(index.refresh(false)));
    return std::nullopt;
  });
  if (!report.skip.empty()) GTEST_SKIP() << report.skip;
  ASSERT_EQ(report.runs.size(), 2u);
  EXPECT_EQ(report.runs[0].skipped, 0);
  EXPECT_EQ(report.runs[0].readBytes, static_cast<int64_t>(later.size()));
  testing::expectSameEvents(report.runs[0].events, expected);
  EXPECT_EQ(report.runs[1].readBytes, 0);
  testing::expectSameEvents(report.runs[1].events, expected);
  EXPECT_EQ(filesIn(home.cache()), before);
}

TEST_F(HostileHomeTest, CacheEntriesOfOtherKindsAreLeftAlone) {
  home.write(".claude/projects/app/third.jsonl", claudeLine("third", kTime, 7, 7));
  UsageIndex(home.path(), home.cache()).refresh(false);
  // Without the snapshot of the whole index, the start goes through every file's cache entry.
  fs::remove(home.cache() / IndexCache::kSnapshotName);
  const auto nameOf = [&](const char* relative, Provider provider) {
    return home.cache() / IndexCache::fileName(Input::of(home / relative, provider)->id);
  };
  // The cache files of the three sessions become a folder, a link to a file outside the cache
  // and a FIFO; two stale names are taken by a folder and a link. Nothing is followed, written
  // through or waited on; a folder is never replaced or pruned, and a link or a FIFO in the
  // place of a cache file is replaced by the file itself.
  const fs::path asFolder = nameOf(testing::kCleanClaude, Provider::claude);
  const fs::path asLink = nameOf(testing::kCleanCodex, Provider::codex);
  const fs::path asFifo = nameOf(".claude/projects/app/third.jsonl", Provider::claude);
  fs::remove(asFolder);
  fs::create_directories(asFolder / "inside");
  fs::remove(asLink);
  home.write("victim.txt", "keep me");
  fs::create_symlink(home / "victim.txt", asLink);
  fs::remove(asFifo);
  ASSERT_EQ(mkfifo(asFifo.c_str(), 0600), 0);
  fs::create_directories(home.cache() / "deadbeef.counts");
  fs::create_symlink(home / "victim.txt", home.cache() / "feed.counts");

  home.append(testing::kCleanClaude, claudeLine("later", kTime, 2, 2));
  home.append(testing::kCleanCodex, codexTokenLine("2026-12-10T09:50:00.000Z", 400, 50, 150, 20));
  const std::vector<Event> expected = testing::coldEvents(home.path());
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const Snapshot snapshot = UsageIndex(home.path(), home.cache()).refresh(false);
    EXPECT_EQ(snapshot.skipped, 0);
    EXPECT_EQ(snapshot.invalid, 0);
    testing::expectSameEvents(testing::eventsOf(snapshot), expected);
  }
  std::ifstream victim(home / "victim.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep me");
  // A current file's cache entry turned folder is inside our own folder: replaced, once.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(asFolder)));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(asLink)));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(asFifo)));
  EXPECT_TRUE(fs::is_directory(home.cache() / "deadbeef.counts"));
  EXPECT_TRUE(fs::is_symlink(home.cache() / "feed.counts"));
  EXPECT_EQ(testing::cacheProblems(home.cache()), "");
}

// A store killed while it replaces a cache file leaves its temporary file behind (54 of them
// after 213 kills in a hostile run, and nothing removed them). The next refresh that prunes
// removes exactly those; names that only look like them stay.
TEST_F(HostileHomeTest, TemporaryFilesOfKilledStoresAreRemovedByThePrune) {
  UsageIndex(home.path(), home.cache()).refresh(false);
  const std::string cacheFile =
      IndexCache::fileName(Input::of(home / testing::kCleanClaude, Provider::claude)->id);
  const std::string vanished = IndexCache::fileName(0x5eed);  // a session file long gone
  const std::vector<std::string> leftBehind = {cacheFile + ".a1B2c3.tmp", cacheFile + ".ZZZZZZ.tmp",
                                               vanished + ".000000.tmp"};
  const std::vector<std::string> alike = {cacheFile + ".tmp", cacheFile + ".a1B2c.tmp",
                                          "notes.a1B2c3.tmp", "0" + cacheFile + ".a1B2c3.tmp"};
  for (const std::string& name : leftBehind) home.write("cache/" + name, R"({"offset":12,"si)");
  for (const std::string& name : alike) home.write("cache/" + name, "keep");

  const Snapshot snapshot = UsageIndex(home.path(), home.cache()).refresh(false);
  expectCleanOnly(snapshot);
  for (const std::string& name : leftBehind) EXPECT_FALSE(fs::exists(home.cache() / name)) << name;
  for (const std::string& name : alike) EXPECT_TRUE(fs::exists(home.cache() / name)) << name;
  for (const std::string& name : alike) fs::remove(home.cache() / name);
  EXPECT_EQ(testing::cacheProblems(home.cache()), "");
  fs::remove(home.cache() / IndexCache::kSnapshotName);
  EXPECT_EQ(std::distance(fs::directory_iterator(home.cache()), {}), 2);
}

TEST_F(HostileHomeTest, FileSizeLimitKeepsTheOldCacheFilesWhole) {
  writeMoreSessions("first-", 1);
  UsageIndex(home.path(), home.cache()).refresh(false);
  const auto before = filesIn(home.cache());
  writeMoreSessions("second-", 20);  // every grown state outgrows the limit below
  const std::vector<Event> expected = testing::coldEvents(home.path());

  const ChildReport report = inChild([&](ChildReport& out) -> std::optional<std::string> {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{2048, 2048};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return "cannot limit the file size";
    out.runs.push_back(countsOf(UsageIndex(home.path(), home.cache()).refresh(false)));
    return std::nullopt;
  });
  if (!report.skip.empty()) GTEST_SKIP() << report.skip;
  ASSERT_EQ(report.runs.size(), 1u);
  EXPECT_EQ(report.runs[0].skipped, 0);
  testing::expectSameEvents(report.runs[0].events, expected);
  // Every store failed part-way and was abandoned; the old files are whole and unchanged.
  EXPECT_EQ(filesIn(home.cache()), before);

  const Snapshot after = UsageIndex(home.path(), home.cache()).refresh(false);
  testing::expectSameEvents(testing::eventsOf(after), expected);
  EXPECT_EQ(testing::cacheProblems(home.cache()), "");
  const uint64_t grown = Input::of(home / ".claude/projects/more/s0.jsonl", Provider::claude)->id;
  EXPECT_GT(fs::file_size(home.cache() / IndexCache::fileName(grown)), 2048u);
}

TEST_F(HostileHomeTest, FullFileSystemLeavesOnlyWholeCacheFiles) {
  writeMoreSessions("only-", 20);
  const std::vector<Event> expected = testing::coldEvents(home.path());
  const fs::path cache = home.cache();
  const ChildReport report = inChild([&](ChildReport& out) -> std::optional<std::string> {
    if (auto why = ownMounts()) return why;
    fs::create_directories(cache);
    if (mount("tmpfs", cache.c_str(), "tmpfs", 0, "size=16k,mode=0700") != 0) {
      return "cannot mount a small tmpfs";
    }
    out.runs.push_back(countsOf(UsageIndex(home.path(), cache).refresh(false)));
    out.runs.push_back(countsOf(UsageIndex(home.path(), cache).refresh(false)));
    out.cacheProblems = testing::cacheProblems(cache);
    for (const auto& entry : fs::directory_iterator(cache)) {
      out.cacheFiles += entry.path().extension() == ".counts";
    }
    return std::nullopt;
  });
  if (!report.skip.empty()) GTEST_SKIP() << report.skip;
  ASSERT_EQ(report.runs.size(), 2u);
  for (const Counts& run : report.runs) {
    EXPECT_EQ(run.skipped, 0);
    testing::expectSameEvents(run.events, expected);
  }
  EXPECT_EQ(report.cacheProblems, "");
  EXPECT_LT(report.cacheFiles, report.runs[0].files);  // the disk did fill up
}

}  // namespace
}  // namespace brimwell
