// The soak again, with nothing asking for refreshes: the store's watch of the session logs
// alone must bring it to exactly what the writer wrote.
#include <fcntl.h>

#include <atomic>
#include <thread>

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/state/store.h"
#include "tests/app/state/state_fixtures.h"
#include "tests/core/index/soak_writer.h"

namespace brimwell {
namespace {

using namespace std::chrono_literals;

// Lets a writer thread append to four session logs while the store follows them through its watch,
// then compares the store's events with those of a fresh index that reads the finished files. The
// first snapshot and the watch must be in place before the writer starts. The main thread keeps
// its event loop turning during the writing so that publications can arrive, and the comparison
// begins only after the writer has been joined.
TEST(StoreSoakTest, TheWatchAloneKeepsUpWithWritersAndLosesNothing) {
  const testing::TempHome home;
  const std::pair<const char*, Provider> files[] = {
      {".claude/projects/p/one.jsonl", Provider::claude},
      {".claude/projects/q/agent/two.jsonl", Provider::claude},
      {".codex/sessions/2026/12/10/three.jsonl", Provider::codex},
      {".codex/archived_sessions/four.jsonl", Provider::codex},
  };
  std::vector<testing::Session> sessions(std::size(files));
  for (size_t i = 0; i < sessions.size(); ++i) {
    testing::Session& session = sessions[i];
    session.number = static_cast<int>(i);
    session.path = files[i].first;
    session.provider = files[i].second;
    // These opening lines exist before the store does and add no events: the total checked below
    // consists of the writer's events alone.
    home.write(session.path, session.provider == Provider::codex
                                 ? testing::codexMetaLine("soak-" + std::to_string(i)) +
                                       testing::codexContextLine("gpt-6.2-sol")
                                 : testing::claudeUserLine("start"));
    // O_APPEND puts every write at the end of the file as it then is.
    session.fd = open((home / session.path).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(session.fd, 0);
  }

  QTemporaryDir directory;
  QSettings settings(directory.filePath("preferences.ini"), QSettings::IniFormat);
  StoreEnvironment environment;
  environment.home = home.path();
  environment.calendar = testing::newYork;
  environment.watch = {.quiet = 20ms, .longest = 100ms, .watchLimit = {}};
  Store store(home.cache(), settings, environment);
  store.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return store.snapshot().has_value(); }, 20'000));
  ASSERT_TRUE(store.watching());

  std::atomic<bool> done = false;
  testing::Written written;
  std::thread writer([&] {
    // The result is stored before the flag is set, and it is read only after the join, so it needs
    // no atomic of its own.
    written = testing::runWriter(sessions, 20261218, 1500, 0);
    done = true;
  });
  // Publications come and go while it writes; nothing here asks for one.
  size_t lastEvents = 0;
  while (!done) {
    // Runs the event loop; a plain sleep would hold back the store's publications, which are
    // delivered on this thread.
    QTest::qWait(50);
    ASSERT_GE(store.snapshot()->events.size(), lastEvents);
    lastEvents = store.snapshot()->events.size();
  }
  writer.join();
  for (testing::Session& session : sessions) close(session.fd);

  // Built without a cache, so it reads the logs from the beginning and owes nothing to what the
  // store has seen.
  const Snapshot cold = UsageIndex(home.path(), std::nullopt).refresh(false);
  // Checks the reference against the writer's own count first, so that the store is not compared
  // with a wrong one.
  ASSERT_EQ(cold.events.size(), static_cast<size_t>(written.claudeEvents + written.codexEvents));
  // The event count alone could match while another refresh is still running, and the snapshot
  // would then be replaced during the checks.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return store.snapshot()->events.size() == cold.events.size() && !store.refreshing(); },
      10'000));
  testing::expectSameEvents(testing::eventsOf(*store.snapshot()), testing::eventsOf(cold));
  EXPECT_EQ(store.snapshot()->invalid, written.garbage);
  EXPECT_TRUE(store.watching()) << "no event was lost on the way";
}

}  // namespace
}  // namespace brimwell
