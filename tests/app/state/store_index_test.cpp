// A store over a real usage index of a generated home: logs in, reports out.
#include <gtest/gtest.h>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/state/store.h"
#include "tests/app/state/state_fixtures.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_home.h"

namespace brimwell {
namespace {

using testing::claudeLine;
using testing::local;

// Takes a store from log lines on disk to reports, using a real index over a temporary home. A log
// line is written, the store is started and its first snapshot checked; then a second line is
// appended and reaches the reports, in the first test through an explicit refresh and in the
// second through the store's watch alone. The clock is fixed on the afternoon of the day the lines
// carry, so both responses count as today's.
TEST(StoreIndexTest, RefreshesTheIndexOfTheHomeAndPicksUpAppendedLines) {
  const testing::TempHome home;
  const std::string log = ".claude/projects/brimwell/session.jsonl";
  home.write(log, claudeLine("msg_1", "2025-03-04T14:00:00.000Z", 100, 50));
  QTemporaryDir directory;
  QSettings settings(directory.filePath("preferences.ini"), QSettings::IniFormat);
  StoreEnvironment environment;
  environment.home = home.path();
  environment.clock = [] { return local(2025, 3, 4, 15); };
  environment.calendar = testing::newYork;
  // Declared after the home and the settings, so it is destroyed before either of them.
  Store store(home.cache(), settings, environment);
  const auto settle = [&] {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !store.refreshing(); }, 20'000));
  };

  store.start();
  settle();
  ASSERT_TRUE(store.snapshot());
  EXPECT_EQ(store.snapshot()->files, 1);
  EXPECT_EQ(store.snapshot()->events.size(), 1u);
  EXPECT_EQ(store.menuReport().total.requests, 1);
  // 100 and 50 tokens from the one line.
  EXPECT_EQ(store.menuReport().total.tokens.total(), 150);
  EXPECT_TRUE(store.canExport());
  const uint64_t first = store.snapshot()->revision;

  home.append(log, claudeLine("msg_2", "2025-03-04T14:30:00.000Z", 10, 5));
  store.refresh();
  settle();
  // Compared with the earlier revision and not with a fixed number, since only its growth matters
  // here.
  EXPECT_GT(store.snapshot()->revision, first);
  EXPECT_EQ(store.menuReport().total.requests, 2);
  // The second line adds 10 and 5 tokens to the 150.
  EXPECT_EQ(store.selectedReport().total.tokens.total(), 165);

  store.refresh(true);
  settle();
  EXPECT_EQ(store.snapshot()->events.size(), 2u) << "a rebuild reads the same history again";
}

TEST(StoreIndexTest, AResponseAppendedToASessionShowsWithoutBeingAskedFor) {
  const testing::TempHome home;
  const std::string log = ".claude/projects/brimwell/session.jsonl";
  home.write(log, claudeLine("msg_1", "2025-03-04T14:00:00.000Z", 100, 50));
  QTemporaryDir directory;
  QSettings settings(directory.filePath("preferences.ini"), QSettings::IniFormat);
  StoreEnvironment environment;
  environment.home = home.path();
  environment.clock = [] { return local(2025, 3, 4, 15); };
  environment.calendar = testing::newYork;
  Store store(home.cache(), settings, environment);
  store.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return store.snapshot().has_value(); }, 20'000));
  // Without a watch the append below would go unnoticed and the wait would only run out.
  ASSERT_TRUE(store.watching());

  home.append(log, claudeLine("msg_2", "2025-03-04T14:30:00.000Z", 10, 5));
  // The store's minute timer also refreshes, but only after 60 seconds, so within 5 seconds the
  // watch is what brings the line in.
  EXPECT_TRUE(QTest::qWaitFor([&] { return store.menuReport().total.requests == 2; }, 5000));
  EXPECT_EQ(store.menuReport().total.tokens.total(), 165);
}

}  // namespace
}  // namespace brimwell
