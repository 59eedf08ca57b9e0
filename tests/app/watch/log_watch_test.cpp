// The session-log watch on real inotify: which writes say `changed`, how bursts coalesce, and
// what happens when watches cannot be had or events are lost.
#include "app/watch/log_watch.h"

#include "core/index/discovery.h"

#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace brimwell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Both times stay below the 300 ms that `changesAfter` waits after the first signal: silence of 40
// ms ends a burst, and 200 ms ends one that never falls silent. A second signal for the same
// action would therefore still be counted.
constexpr LogWatch::Options kFast{.quiet = 40ms, .longest = 200ms, .watchLimit = {}};

// Creates missing parent folders first, so one call can cause several file system events: new
// folders, then the file, then its text. The temporary stream closes at the end of the statement,
// so the text has reached the file before the call returns.
void append(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::app) << text;
}

class LogWatchTest : public ::testing::Test {
 protected:
  LogWatchTest() : home(directory.path().toStdString()) {
    append(home / ".claude/projects/app/session.jsonl", "{\"first\":1}\n");
    append(home / ".codex/sessions/2026/01/01/rollout.jsonl", "{\"first\":1}\n");
    fs::create_directories(home / ".codex/archived_sessions");
    append(home / ".claude.json", "{}");
  }

  // Runs the event loop until the watch has said `changed` and then some more, so that a
  // second saying would be seen; returns how many times it said it.
  int changesAfter(LogWatch& watch, const std::function<void()>& action) {
    // The spy is connected before the action runs, so no signal can slip by uncounted. A timeout
    // of the wait below is no failure: a caller expecting 0 goes through the full 3 seconds and
    // then the extra 300 ms.
    QSignalSpy changed(&watch, &LogWatch::changed);
    action();
    (void)QTest::qWaitFor([&] { return changed.count() > 0; }, 3000);
    QTest::qWait(300);  // past the longest burst: nothing more is coming
    return static_cast<int>(changed.count());
  }

  // Must stay declared before `home`: members are initialised in declaration order, and `home` is
  // built from this folder's path.
  QTemporaryDir directory;
  fs::path home;
};

TEST_F(LogWatchTest, EachKindOfChangeSaysChangedOnceAfterItsBurst) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> action;
  };
  const Case cases[] = {
      {"lines appended, in several writes",
       [](const fs::path& h) {
         // Twenty separate opens and closes with no event loop running in between, so the watch
         // reads them together and must still signal only once.
         for (int i = 0; i < 20; ++i) append(h / ".claude/projects/app/session.jsonl", "{}\n");
       }},
      {"a new session file",
       [](const fs::path& h) { append(h / ".claude/projects/app/b.jsonl", "{}\n"); }},
      {"a new day folder with its file",
       [](const fs::path& h) { append(h / ".codex/sessions/2026/01/02/rollout.jsonl", "{}\n"); }},
      {"a new project folder with its file",
       [](const fs::path& h) { append(h / ".claude/projects/other/s.jsonl", "{}\n"); }},
      {"a file renamed into place",
       [](const fs::path& h) {
         // The partial name is hidden and lacks the `.jsonl` ending; the session file only comes
         // into being through the rename, without a write under its final name.
         append(h / ".claude/projects/app/.partial", "{}\n");
         fs::rename(h / ".claude/projects/app/.partial", h / ".claude/projects/app/whole.jsonl");
       }},
      {"a session file deleted",
       [](const fs::path& h) { fs::remove(h / ".codex/sessions/2026/01/01/rollout.jsonl"); }},
      {"a session moved to the archive",
       [](const fs::path& h) {
         // One rename touches two watched folders, the old one and the archive, yet must come out
         // as a single signal.
         fs::rename(h / ".codex/sessions/2026/01/01/rollout.jsonl",
                    h / ".codex/archived_sessions/rollout.jsonl");
       }},
      {"~/.claude.json rewritten in place",
       [](const fs::path& h) { std::ofstream(h / ".claude.json") << "{\"a\":1}"; }},
      {"~/.claude.json replaced by a rename",
       [](const fs::path& h) {
         append(h / ".claude.json.tmp", "{\"b\":2}");
         fs::rename(h / ".claude.json.tmp", h / ".claude.json");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case works on its own copy of the home, so a file deleted or moved by one case is
    // still there for the next.
    QTemporaryDir fresh;
    const fs::path h = fresh.path().toStdString();
    fs::copy(home, h, fs::copy_options::recursive);
    LogWatch watch(h, kFast);
    ASSERT_TRUE(watch.start());
    EXPECT_FALSE(watch.takeChanges());  // before the start: not known path by path
    // Built before the action, so it holds the old state. Updating it with just the reported paths
    // must then give the same inputs as a full `discover` of the changed home.
    SessionTree tree(h);
    EXPECT_EQ(changesAfter(watch, [&] { c.action(h); }), 1);
    EXPECT_TRUE(watch.healthy());
    // The paths it names are enough for the walk a refresh builds on to see the change.
    const auto changed = watch.takeChanges();
    ASSERT_TRUE(changed);
    ASSERT_TRUE(tree.update(*changed));
    EXPECT_EQ(tree.discovery().inputs, discover(h).inputs);
    // Taking the changes empties them. An empty list means that nothing has changed since, whereas
    // an empty optional means that the changes are not known by path.
    EXPECT_EQ(watch.takeChanges(), std::vector<std::string>());
  }
}

TEST_F(LogWatchTest, WhatItCannotNamePathByPathCallsForAWalk) {
  LogWatch watch(home, kFast);
  ASSERT_TRUE(watch.start());
  // Discards the unknown state from before the start, so that the empty optional expected below
  // can only come from the removed folder.
  watch.takeChanges();
  EXPECT_EQ(changesAfter(watch, [&] { fs::remove_all(home / ".codex/archived_sessions"); }), 1);
  EXPECT_FALSE(watch.takeChanges());
  // Many files at once: a walk costs less than examining each.
  EXPECT_GE(changesAfter(watch,
                         [&] {
                           // So many files need not fit into one burst, which is why at least one
                           // signal is asked for here rather than exactly one.
                           for (int i = 0; i < 600; ++i) {
                             append(home / ".claude/projects/app" / (std::to_string(i) + ".jsonl"),
                                    "{}\n");
                           }
                         }),
            1);
  EXPECT_FALSE(watch.takeChanges());
}

TEST_F(LogWatchTest, WritesNoRefreshReadsSayNothing) {
  LogWatch watch(home, kFast);
  ASSERT_TRUE(watch.start());
  EXPECT_EQ(changesAfter(watch,
                         [&] {
                           // Each write misses being a session log in its own way: wrong ending,
                           // hidden name, a folder beside `projects`, a plain file in the home,
                           // and a folder outside both tools' trees.
                           append(home / ".claude/projects/app/notes.txt", "x");
                           append(home / ".claude/projects/app/.hidden.jsonl", "{}\n");
                           append(home / ".claude/todos/list.jsonl", "{}\n");
                           append(home / ".bash_history", "ls\n");
                           append(home / "elsewhere/s.jsonl", "{}\n");
                         }),
            0);
}

TEST_F(LogWatchTest, FoldersThatAppearLaterAreWatchedForTheirOwnWrites) {
  fs::remove_all(home / ".codex");
  LogWatch watch(home, kFast);
  ASSERT_TRUE(watch.start());
  const fs::path day = home / ".codex/sessions/2026/02/03";
  // Five nested folders appear at once, and the deeper ones may exist before their parent is
  // watched. The next two appends show that the deepest folder got a watch of its own, first for a
  // new file and then for an existing one.
  EXPECT_EQ(changesAfter(watch, [&] { fs::create_directories(day); }), 1);
  EXPECT_EQ(changesAfter(watch, [&] { append(day / "rollout.jsonl", "{}\n"); }), 1);
  EXPECT_EQ(changesAfter(watch, [&] { append(day / "rollout.jsonl", "{}\n"); }), 1);
}

TEST_F(LogWatchTest, AFolderMovedAwayIsNoLongerWatchedUnderItsOldName) {
  LogWatch watch(home, kFast);
  ASSERT_TRUE(watch.start());
  // The `app` folder has no subfolders, so moving it away must cost exactly one watch. An inotify
  // watch follows the folder itself, not its path, and would go on reporting writes under the old
  // name if it were kept.
  const int before = watch.watches();
  EXPECT_EQ(changesAfter(watch, [&] { fs::rename(home / ".claude/projects/app", home / "app"); }),
            1);
  EXPECT_EQ(watch.watches(), before - 1);
  EXPECT_EQ(changesAfter(watch, [&] { append(home / "app/session.jsonl", "{}\n"); }), 0);
}

TEST_F(LogWatchTest, AStreamOfWritesStillSaysChangedWithinTheLongestBurst) {
  LogWatch watch(home, kFast);
  ASSERT_TRUE(watch.start());
  QSignalSpy changed(&watch, &LogWatch::changed);
  QElapsedTimer elapsed;
  elapsed.start();
  // A write every 20 ms never leaves the 40 ms quiet: only the longest burst ends it.
  while (changed.count() == 0 && elapsed.elapsed() < 2000) {
    append(home / ".claude/projects/app/session.jsonl", "{}\n");
    // `qWait` runs the event loop, which lets the watch read its events and its timers fire
    // between two writes.
    QTest::qWait(20);
  }
  EXPECT_EQ(changed.count(), 1);
  // A generous bound over the 200 ms limit, so that a slow machine does not fail the test.
  EXPECT_LT(elapsed.elapsed(), 1000);
}

TEST_F(LogWatchTest, AnOverflowSaysChangedOnceAndGivesTheWatchUp) {
  // Stays 0 if the limit cannot be read, and the test is then skipped.
  int queued = 0;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
  if (queued <= 0 || queued > 200'000) GTEST_SKIP() << "queue of " << queued << " events";
  LogWatch watch(home, kFast);
  ASSERT_TRUE(watch.start());
  QSignalSpy failed(&watch, &LogWatch::failed);
  // Without the event loop nothing is read; two files in turn, since the kernel folds an
  // event into the one before when they are alike.
  EXPECT_EQ(changesAfter(watch,
                         [&] {
                           std::ofstream a(home / ".claude/projects/app/a.jsonl");
                           std::ofstream b(home / ".claude/projects/app/b.jsonl");
                           // Writes slightly more events than the queue holds. For a queue of
                           // 16384, `i` runs from 0 to 8202, which makes 8203 rounds of two
                           // writes, or 16406 events. The flush makes each line a write of its
                           // own; buffered lines would merge into far fewer events.
                           for (int i = 0; i <= queued / 2 + 10; ++i) {
                             a << "{}\n" << std::flush;
                             b << "{}\n" << std::flush;
                           }
                         }),
            1);
  EXPECT_EQ(failed.count(), 1);
  EXPECT_FALSE(watch.healthy());
  // After an overflow the watch still counts as running though it holds no watches; `healthy` is
  // what tells the two states apart.
  EXPECT_TRUE(watch.running());
  EXPECT_EQ(watch.watches(), 0);
  EXPECT_TRUE(watch.start()) << "a new start watches again";
  EXPECT_EQ(changesAfter(watch, [&] { append(home / ".claude/projects/app/a.jsonl", "{}\n"); }), 1);
}

TEST_F(LogWatchTest, BeyondItsWatchLimitItHoldsNoWatchAndSaysFailed) {
  LogWatch watch(home, LogWatch::Options{.quiet = 40ms, .longest = 200ms, .watchLimit = 3});
  // Connected before `start`, because the failure is signalled while `start` runs.
  QSignalSpy failed(&watch, &LogWatch::failed);
  EXPECT_FALSE(watch.start());
  EXPECT_EQ(failed.count(), 1);
  EXPECT_FALSE(watch.healthy());
  EXPECT_EQ(watch.watches(), 0);
  EXPECT_EQ(changesAfter(watch, [&] { append(home / ".claude/projects/app/s.jsonl", "{}\n"); }), 0);
}

TEST_F(LogWatchTest, StoppedItSaysNothingNotEvenForAPendingBurst) {
  // The longer quiet time leaves room to catch the burst while it is still pending, before its
  // signal is due.
  LogWatch watch(home, LogWatch::Options{.quiet = 100ms, .longest = 500ms, .watchLimit = {}});
  ASSERT_TRUE(watch.start());
  QSignalSpy changed(&watch, &LogWatch::changed);
  append(home / ".claude/projects/app/session.jsonl", "{}\n");
  EXPECT_TRUE(QTest::qWaitFor([&] { return watch.pending(); }, 2000));
  watch.stop();
  EXPECT_FALSE(watch.running());
  append(home / ".claude/projects/app/session.jsonl", "{}\n");
  // Longer than the 500 ms limit, so a timer that survived `stop` would have fired by now.
  QTest::qWait(700);
  EXPECT_EQ(changed.count(), 0);
}

}  // namespace
}  // namespace brimwell
