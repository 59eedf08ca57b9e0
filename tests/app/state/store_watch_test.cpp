// The store with its watch of the session logs: what refreshes, what only ticks.
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <QSignalSpy>
#include <QTimer>

#include "app/state/store.h"
#include "tests/app/state/store_fixture.h"

namespace brimwell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::event;
using testing::local;

// Runs a Store over a temporary home holding one session log and tells refreshes from ticks by
// counting the calls its index records. A test makes the store, starts it and lets it settle
// before it acts, so that the first load is not counted against the action. The actions are a
// write to the log, a firing of the minute timer or a call on the store, and refreshesAfter waits
// long enough for their effect to show. Where the order of overlapping refreshes matters, the
// index is closed to hold one midway and opened again later.
class StoreWatchTest : public testing::StoreFixture {
 protected:
  // The log is written before a store exists, so the folders to watch are there when it starts.
  StoreWatchTest() : home(homeDirectory.path().toStdString()) { append(); }

  // The store is returned unstarted, so a test can still attach to it or choose when the first
  // load runs. Its clock reads `clock` at each call, which lets setClock move the time of a
  // running store.
  Store& makeWatchingStore(std::optional<int> watchLimit = {}) {
    StoreEnvironment environment = index.environment([this] { return Instant{clock.load()}; });
    environment.home = home;
    // Both times lie well below the 400 ms that refreshesAfter waits, so a burst and its refresh
    // fit inside one measurement.
    environment.watch = {.quiet = 30ms, .longest = 150ms, .watchLimit = watchLimit};
    store = std::make_unique<Store>(std::nullopt, *settings, std::move(environment));
    return *store;
  }

  // The stream is a temporary, closed at the end of its statement, so the line is in the file when
  // append returns.
  void append() {
    fs::create_directories(home / ".claude/projects/app");
    std::ofstream(home / ".claude/projects/app/session.jsonl", std::ios::app) << "{}\n";
  }

  // Emits the timer's signal without waiting and without moving the clock: a test that wants time
  // to pass calls setClock first. The timer is found by its object name, which the store must
  // keep.
  void minute() { QMetaObject::invokeMethod(store->findChild<QTimer*>("minuteTimer"), "timeout"); }

  // The wait runs its full length even when no refresh is expected, since a count of 0 means
  // something only after a late one had its chance to start.
  size_t refreshesAfter(const std::function<void()>& action) {
    const size_t before = index.calls().size();
    action();
    QTest::qWait(400);  // past a settled burst and its refresh
    settle();
    return index.calls().size() - before;
  }

  // Must stay declared before `home`: members are initialized in this order, and `home` is made
  // from this directory's path.
  QTemporaryDir homeDirectory;
  fs::path home;
};

TEST_F(StoreWatchTest, AWrittenLogRefreshesOnceAndTheMinuteOnlyTicksTillTheTenth) {
  Store& s = makeWatchingStore();
  s.start();
  settle();
  ASSERT_TRUE(s.watching());
  // Five writes without a pause make one burst, hence one refresh and not five.
  EXPECT_EQ(refreshesAfter([&] {
              for (int i = 0; i < 5; ++i) append();
            }),
            1u);

  for (int m = 1; m < 10; ++m) {
    setClock(local(2025, 3, 4, 15).advanced(60.0 * m));
    EXPECT_EQ(refreshesAfter([&] { minute(); }), 0u) << "minute " << m;
    EXPECT_EQ(s.now(), local(2025, 3, 4, 15).advanced(60.0 * m)) << "it still ticks";
  }
  // The clock still stands at 15:09 from the loop, yet this tenth firing refreshes where the nine
  // before it did not.
  EXPECT_EQ(refreshesAfter([&] { minute(); }), 1u) << "the tenth minute looks anyway";
}

// Once the watch holds, a change refreshes only the paths it named; whatever came before it,
// and a refresh asked for, walk the whole home.
TEST_F(StoreWatchTest, AChangeRefreshesWhatTheWatchNamed) {
  std::mutex mutex;
  std::vector<std::vector<std::string>> told;
  StoreEnvironment environment = index.environment([this] { return Instant{clock.load()}; });
  environment.home = home;
  environment.watch = {.quiet = 30ms, .longest = 150ms, .watchLimit = {}};
  environment.refreshChanged = [&](const std::vector<std::string>& changed,
                                   const UsageIndex::Progress& progress) {
    {
      // The lock lets toldCount read the size while a refresh may be adding to the list.
      std::lock_guard guard(mutex);
      told.push_back(changed);
    }
    // Handing the call on to the index keeps it in the count of refreshesAfter, so only `told`
    // shows which of the two ways a refresh took.
    return index.refresh(false, progress);
  };
  // Built here and not by makeWatchingStore, because refreshChanged has to be set before the
  // environment is moved into the store.
  store = std::make_unique<Store>(std::nullopt, *settings, std::move(environment));
  store->start();
  settle();
  const auto toldCount = [&] {
    std::lock_guard guard(mutex);
    return told.size();
  };
  EXPECT_EQ(refreshesAfter([&] { append(); }), 1u);
  EXPECT_EQ(toldCount(), 0u) << "the first change after the watch began";
  EXPECT_EQ(refreshesAfter([&] { append(); }), 1u);
  ASSERT_EQ(toldCount(), 1u);
  EXPECT_EQ(told[0],
            std::vector<std::string>{(home / ".claude/projects/app/session.jsonl").string()});
  // The index gets one more call but `told` does not grow, so this refresh did not go through
  // refreshChanged.
  EXPECT_EQ(refreshesAfter([&] { store->refresh(); }), 1u);
  EXPECT_EQ(toldCount(), 1u);
}

// A refresh the watch starts is the logs' news, not something anyone waits on: it leaves
// `loading` and the progress alone. A refresh asked for meanwhile is not dropped (the watch's
// looks at less): it runs after it, shown as usual.
TEST_F(StoreWatchTest, TheWatchsRefreshShowsNoLoadingAndOneAskedForMeanwhileRunsAfterIt) {
  Store& s = makeWatchingStore();
  s.start();
  settle();
  EXPECT_EQ(refreshesAfter([&] { append(); }), 1u) << "the first change after start walks";
  // The spies start after the first load and the first change, so their counts cover only the held
  // refresh and the one asked for.
  QSignalSpy loading(&s, &Store::loadingChanged);
  QSignalSpy shownProgress(&s, &Store::showRefreshProgressChanged);
  // While closed, the index holds the next refresh inside its call, which keeps the store
  // refreshing for as long as the test needs.
  index.close();
  append();
  ASSERT_TRUE(QTest::qWaitFor([&] { return index.waiting(); }, 5000));
  EXPECT_TRUE(s.refreshing());
  QTest::qWait(500);  // past the delay after which a shown refresh shows its progress
  EXPECT_EQ(loading.count(), 0);
  EXPECT_EQ(shownProgress.count(), 0);

  // Read while the watch's refresh is held, so the one further call awaited below belongs to the
  // refresh asked for.
  const size_t before = index.calls().size();
  s.refresh();
  index.open();
  EXPECT_TRUE(QTest::qWaitFor([&] { return index.calls().size() == before + 1; }, 5000))
      << "the refresh asked for runs after the watch's";
  settle();
  EXPECT_EQ(loading.count(), 2) << "on and off, for the refresh asked for only";
}

TEST_F(StoreWatchTest, ChangesDuringARefreshRunExactlyOneMoreAfterIt) {
  Store& s = makeWatchingStore();
  s.start();
  settle();
  index.close();
  s.refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return index.waiting(); }, 5000));
  for (int burst = 0; burst < 3; ++burst) {
    append();
    // 200 ms is more than the `longest` of 150 ms, so the next write cannot join this burst.
    QTest::qWait(200);  // each its own burst
  }
  index.open();
  // Were each of the three bursts to run its own refresh, the count would reach 5: the load, the
  // held one and three more.
  EXPECT_TRUE(QTest::qWaitFor([&] { return index.calls().size() == 3; }, 5000));
  // The wait above ends as soon as the count is 3, so a surplus refresh needs this time to show
  // itself.
  QTest::qWait(300);
  settle();
  EXPECT_EQ(index.calls().size(), 3u) << "the first load, the held refresh and one after it";
}

TEST_F(StoreWatchTest, AutomaticRefreshOffStopsTheWatchAndOnStartsIt) {
  Store& s = makeWatchingStore();
  s.start();
  settle();
  s.setAuto(false);
  EXPECT_FALSE(s.watching());
  EXPECT_EQ(refreshesAfter([&] { append(); }), 0u);
  EXPECT_EQ(refreshesAfter([&] { minute(); }), 0u);

  s.setAuto(true);
  // Nothing settles in between: the watch must already hold when setAuto returns.
  EXPECT_TRUE(s.watching());
  EXPECT_EQ(refreshesAfter([&] { append(); }), 1u);
}

TEST_F(StoreWatchTest, ManualFromTheStartNeverWatches) {
  // Comes before the store is made, which is handed the settings on construction.
  usePreferences("[General]\nmanual=true\n");
  Store& s = makeWatchingStore();
  s.start();
  settle();
  EXPECT_FALSE(s.watching());
  EXPECT_EQ(refreshesAfter([&] { append(); }), 0u);
}

TEST_F(StoreWatchTest, WithoutWatchesToBeHadEveryMinuteRefreshes) {
  Store& s = makeWatchingStore(2);  // fewer than the home's folders
  s.start();
  settle();
  EXPECT_FALSE(s.watching());
  EXPECT_EQ(refreshesAfter([&] { append(); }), 0u);
  // The write above went unnoticed, so the timer takes over: each firing refreshes, where a store
  // with its watch lets nine pass.
  for (int m = 1; m <= 3; ++m) EXPECT_EQ(refreshesAfter([&] { minute(); }), 1u) << m;
}

TEST_F(StoreWatchTest, ARefreshThatFoundNothingNewPublishesNothing) {
  index.set({event(local(2025, 3, 4, 9))}, 1);
  Store& s = makeWatchingStore();
  s.start();
  settle();
  QSignalSpy published(&s, &Store::snapshotChanged);
  QSignalSpy built(&s, &Store::menuReportsChanged);
  QSignalSpy dashboard(&s, &Store::selectedReportChanged);
  int redraws = 0;
  QObject::connect(&s, &Store::statusRedrawNeeded, [&] { ++redraws; });

  setClock(local(2025, 3, 4, 15).advanced(30));
  // The index still holds the same event, so the refresh runs but no signal of the three follows.
  EXPECT_EQ(refreshesAfter([&] { append(); }), 1u);
  EXPECT_EQ(published.count(), 0);
  EXPECT_EQ(built.count(), 0);
  EXPECT_EQ(dashboard.count(), 0);
  EXPECT_EQ(s.snapshot()->date, local(2025, 3, 4, 15).advanced(30)) << "fresh all the same";

  // Only the invalid count differs, the events do not: the snapshot is published, but the menu
  // reports are not built again.
  index.adjust([](Snapshot& snapshot) { snapshot.invalid = 1; });
  EXPECT_EQ(refreshesAfter([&] { append(); }), 1u);
  EXPECT_EQ(published.count(), 1) << "a count the views show changed";
  EXPECT_EQ(built.count(), 0);

  // A second event changes the reports too, so both counts rise by one: published from 1 to 2,
  // built from 0 to 1.
  index.set({event(local(2025, 3, 4, 9)), event(local(2025, 3, 4, 10))}, 2);
  EXPECT_EQ(refreshesAfter([&] { append(); }), 1u);
  EXPECT_EQ(published.count(), 2);
  EXPECT_EQ(built.count(), 1);
  EXPECT_EQ(s.menuReport().total.requests, 2);
}

}  // namespace
}  // namespace brimwell
