// The store's state machine: preferences, refresh scheduling, publication and selections.
#include "app/state/store.h"

#include <QSignalSpy>
#include <QTimer>

#include "tests/app/state/store_fixture.h"

namespace brimwell {
namespace {

using testing::event;
using testing::local;
using StoreTest = testing::StoreFixture;

// Moves the store from state to state by hand and checks what it holds and which signals it sends.
// The scripted index supplies events with a revision number and records each refresh it is asked
// for, while the test sets the clock. A refresh marks the store as loading within the call, but
// its result is published through the event loop, so tests look at the state in between right
// after the call and at the outcome after settling. Closing the index holds a refresh in progress
// for as long as a test needs it.
TEST_F(StoreTest, StartsFromStoredPreferencesIgnoringValuesOutsideTheirSets) {
  struct Case {
    const char* ini;
    int days;
    MenuPeriod period;
    AppearanceMode appearance;
    int bar;
    bool used;
    bool automatic;
  };
  using enum MenuPeriod;
  using AppearanceMode::dark;
  using AppearanceMode::system;
  // A value outside its set falls back to that setting's default and leaves the others alone. The
  // sets differ: 90 days is a dashboard period but not a menu period. Appearance names are
  // case-sensitive, and "manual" is stored as the opposite of automatic.
  const Case cases[] = {
      {"", 7, today, system, 1, false, true},
      {"[General]\nrange=14\n", 7, today, system, 1, false, true},
      {"[General]\nrange=90\n", 90, today, system, 1, false, true},
      {"[General]\nrange=1\nmenuRange=30\n", 1, month, system, 1, false, true},
      {"[General]\nmenuRange=90\n", 7, today, system, 1, false, true},
      {"[General]\nmenuRange=7\n", 7, week, system, 1, false, true},
      {"[General]\nappearance=sepia\n", 7, today, system, 1, false, true},
      {"[General]\nappearance=dark\n", 7, today, dark, 1, false, true},
      {"[General]\nappearance=Dark\n", 7, today, system, 1, false, true},
      {"[General]\nbar=wide\n", 7, today, system, 1, false, true},
      {"[General]\nbar=2\nused=true\nmanual=true\n", 7, today, system, 2, true, false},
      {"[General]\nbar=0\nused=false\nmanual=false\n", 7, today, system, 0, false, true},
  };
  for (const Case& c : cases) {
    usePreferences(c.ini);
    const Store& s = makeStore();
    SCOPED_TRACE(c.ini);
    EXPECT_EQ(rawValue(s.period()), c.days);
    // A single day is divided into 24 hours, every longer period into days.
    EXPECT_EQ(s.selectedReport().buckets.size(), static_cast<size_t>(c.days == 1 ? 24 : c.days));
    EXPECT_EQ(s.menuPeriod(), c.period);
    EXPECT_EQ(s.appearance(), c.appearance);
    EXPECT_EQ(s.bar(), c.bar);
    EXPECT_EQ(s.used(), c.used);
    EXPECT_EQ(s.isAuto(), c.automatic);
    // Building the store starts no refresh; that takes start() or refresh().
    EXPECT_FALSE(s.snapshot());
    EXPECT_FALSE(s.loading());
    EXPECT_EQ(s.now(), Instant{clock.load()});
  }
}

TEST_F(StoreTest, SettingsAreStoredNotifiedAndReadBackFromTheFile) {
  Store& s = makeStore();
  std::vector<AppearanceMode> applied;
  // Reads the value inside the handler, which shows that the store changes it before it sends the
  // signal.
  QObject::connect(&s, &Store::appearanceChanged, [&] { applied.push_back(s.appearance()); });
  int statusRedraws = 0;
  QObject::connect(&s, &Store::statusRedrawNeeded, [&] { ++statusRedraws; });
  QSignalSpy days(&s, &Store::periodChanged);
  QSignalSpy dashboard(&s, &Store::selectedReportChanged);

  // A week is the default, so nothing changes, and the key must not appear in the file either.
  s.setPeriod(Period::week);
  EXPECT_EQ(days.count(), 0) << "already the period";
  EXPECT_FALSE(settings->contains("range"));

  s.setPeriod(Period::quarter);
  EXPECT_EQ(s.period(), Period::quarter);
  EXPECT_EQ(days.count(), 1);
  EXPECT_EQ(dashboard.count(), 1);
  EXPECT_EQ(s.selectedReport(), s.menuReports().quarter);

  QSignalSpy period(&s, &Store::menuPeriodChanged);
  QSignalSpy menuReport(&s, &Store::menuReportChanged);
  s.setMenuPeriod(MenuPeriod::month);
  s.setMenuPeriod(MenuPeriod::month);
  EXPECT_EQ(period.count(), 1);
  EXPECT_EQ(menuReport.count(), 1);
  EXPECT_EQ(s.menuReport(), s.menuReports().month);
  // Counted from the start of the test: the dashboard period changed as well but is not shown in
  // the status item.
  EXPECT_EQ(statusRedraws, 1);

  QSignalSpy appearance(&s, &Store::appearanceChanged);
  s.setAppearance(AppearanceMode::dark);
  EXPECT_EQ(appearance.count(), 1);
  EXPECT_EQ(applied, std::vector{AppearanceMode::dark});

  QSignalSpy bar(&s, &Store::barChanged);
  QSignalSpy used(&s, &Store::usedChanged);
  QSignalSpy automatic(&s, &Store::autoChanged);
  s.setBar(2);
  s.setUsed(true);
  s.setAuto(false);
  EXPECT_EQ(bar.count(), 1);
  EXPECT_EQ(used.count(), 1);
  EXPECT_EQ(automatic.count(), 1);
  // One from the menu period plus one each from bar and used; appearance and automatic refreshing
  // add none.
  EXPECT_EQ(statusRedraws, 3) << "bar and used redraw the status item";

  // Writes pending values to the file, which the second QSettings object below then reads.
  settings->sync();
  QSettings reread(settings->fileName(), QSettings::IniFormat);
  EXPECT_EQ(reread.value("range").toString(), "90");
  EXPECT_EQ(reread.value("menuRange").toString(), "30");
  EXPECT_EQ(reread.value("appearance").toString(), "dark");
  EXPECT_EQ(reread.value("bar").toString(), "2");
  EXPECT_EQ(reread.value("used").toString(), "true");
  EXPECT_EQ(reread.value("manual").toString(), "true");

  // The next launch starts where this one left off.
  store.reset();
  // The store was built on the old settings object, so it had to be gone before this replaces it.
  settings = std::make_unique<QSettings>(settings->fileName(), QSettings::IniFormat);
  const Store& next = makeStore();
  EXPECT_EQ(next.period(), Period::quarter);
  EXPECT_EQ(next.menuPeriod(), MenuPeriod::month);
  EXPECT_EQ(next.appearance(), AppearanceMode::dark);
  EXPECT_EQ(next.bar(), 2);
  EXPECT_TRUE(next.used());
  EXPECT_FALSE(next.isAuto());
}

TEST_F(StoreTest, PublishesARefreshRunOnTheIndexQueue) {
  const Instant now = local(2025, 3, 4, 15);
  index.set({event(local(2025, 3, 4, 9)), event(local(2025, 3, 2, 9))}, 4);
  Store& s = makeStore();
  int statusRedraws = 0;
  QObject::connect(&s, &Store::statusRedrawNeeded, [&] { ++statusRedraws; });
  QSignalSpy loading(&s, &Store::loadingChanged);
  QSignalSpy snapshot(&s, &Store::snapshotChanged);

  s.refresh();
  EXPECT_TRUE(s.loading()) << "publication waits for the event loop";
  EXPECT_FALSE(s.snapshot());
  settle();

  EXPECT_EQ(index.lastThreadName(), "app.quillmere.index");
  // On when the refresh starts and off when it is published.
  EXPECT_EQ(loading.count(), 2);
  EXPECT_EQ(snapshot.count(), 1);
  ASSERT_TRUE(s.snapshot());
  EXPECT_EQ(s.snapshot()->revision, 4u);
  EXPECT_EQ(s.snapshot()->date, now);
  EXPECT_EQ(s.now(), now);
  EXPECT_EQ(s.menuReports().today.total.requests, 1);
  EXPECT_EQ(s.menuReport(), s.menuReports().today);
  // The dashboard covers seven days and so includes 2 March, which the menu's report of today
  // leaves out.
  EXPECT_EQ(s.selectedReport().total.requests, 2);
  EXPECT_EQ(statusRedraws, 1);
}

// A refresh that ran out of memory changes nothing on screen but the message, which shows
// once however many fail after it; the next trigger tries again.
TEST_F(StoreTest, RefreshOutOfMemoryKeepsTheSnapshotAndTriesAgainNextTime) {
  index.set({event(local(2025, 3, 4, 9))}, 4);
  Store& s = makeStore();
  refreshAndSettle();
  ASSERT_TRUE(s.snapshot());
  QSignalSpy snapshot(&s, &Store::snapshotChanged);
  QSignalSpy failure(&s, &Store::failureChanged);

  index.set({event(local(2025, 3, 4, 9)), event(local(2025, 3, 4, 10))}, 5);
  // Replaces the whole scripted snapshot, so the store receives no events and no revision, only
  // the failed stage.
  index.adjust([](Snapshot& failed) {
    failed = {};
    failed.outOfMemory = RefreshStage::combination;
  });
  refreshAndSettle();
  refreshAndSettle();
  EXPECT_EQ(snapshot.count(), 0);
  EXPECT_EQ(s.snapshot()->revision, 4u);
  EXPECT_EQ(s.menuReports().today.total.requests, 1);
  EXPECT_FALSE(s.loading());
  // Both failed refreshes give the same message, and the second leaves it unchanged.
  EXPECT_EQ(failure.count(), 1);
  EXPECT_EQ(s.failureTitle(), "Refresh Failed");
  EXPECT_TRUE(s.failure().contains("ran out of memory")) << s.failure().toStdString();

  // An empty function removes the adjustment, and revision 5, set before the failures, can now get
  // through.
  index.adjust({});
  refreshAndSettle();
  EXPECT_EQ(s.snapshot()->revision, 5u);
  EXPECT_EQ(s.menuReports().today.total.requests, 2);
  // One refresh before the failures, the two that failed and this one.
  EXPECT_EQ(index.calls().size(), 4u);
}

TEST_F(StoreTest, ARefreshAskedForDuringARefreshIsDropped) {
  Store& s = makeStore();
  QSignalSpy loading(&s, &Store::loadingChanged);
  s.refresh();
  s.refresh();
  settle();
  QTest::qWait(50);  // nothing else was queued behind it
  // Each entry is the rebuild flag of one refresh, so this means a single ordinary one.
  EXPECT_EQ(index.calls(), std::vector<bool>{false});
  EXPECT_EQ(loading.count(), 2);
  EXPECT_FALSE(s.loading());
}

TEST_F(StoreTest, RebuildsAskedForDuringARefreshRunOnceAfterIt) {
  Store& s = makeStore();
  QSignalSpy rebuilding(&s, &Store::rebuildingChanged);
  s.refresh(false);
  s.refresh(true);
  s.refresh(true);
  s.refresh(false);
  // The rebuild is only noted so far; the ordinary refresh is the one running.
  EXPECT_FALSE(s.rebuilding());
  // The number of calls is part of the condition, or the wait could end after the first of the two
  // runs.
  EXPECT_TRUE(QTest::qWaitFor([&] { return index.calls().size() == 2 && !s.loading(); }, 20'000));
  QTest::qWait(50);
  EXPECT_EQ(index.calls(), (std::vector<bool>{false, true}));
  EXPECT_EQ(rebuilding.count(), 2) << "on for the rebuild, off at its publication";
  EXPECT_FALSE(s.rebuilding());
}

TEST_F(StoreTest, ProgressReachesTheMainThreadForUrgentRefreshesInSteps) {
  // Reported only when far enough from the last value reported: 0.12 and 0.139 are less than 0.04
  // above 0.1 and are swallowed, 0.2 gets through, and 0.52 is swallowed after 0.5.
  index.setProgressSteps({0.1, 0.12, 0.139, 0.2, 0.5, 0.52, 1.0});
  Store& s = makeStore();
  std::vector<double> seen;
  QObject::connect(&s, &Store::progressChanged, [&] { seen.push_back(s.progress()); });

  refreshAndSettle();  // the first load is urgent
  EXPECT_EQ(seen, (std::vector<double>{0.1, 0.2, 0.5, 1.0}));

  seen.clear();
  refreshAndSettle();  // an ordinary refresh only resets it
  // The load before it ended at 1.0, so going back to 0 is one change; the steps of this refresh
  // are not reported.
  EXPECT_EQ(seen, std::vector<double>{0});

  seen.clear();
  refreshAndSettle(true);
  // No 0 comes first this time, because the ordinary refresh has already reset the value.
  EXPECT_EQ(seen, (std::vector<double>{0.1, 0.2, 0.5, 1.0}));
}

TEST_F(StoreTest, ProgressIndicatorIsDeferredShownAtOnceForRebuildsAndNeverAtFirstLoad) {
  Store& s = makeStore();
  // Found by object name, so renaming the timer in the store breaks this lookup.
  const auto* delay = s.findChild<QTimer*>("progressDelay");
  ASSERT_TRUE(delay);
  QSignalSpy shown(&s, &Store::showRefreshProgressChanged);

  // The refresh cannot finish until the index is opened again, which makes the state in between
  // observable.
  index.close();
  s.refresh();
  EXPECT_FALSE(delay->isActive()) << "no indicator is scheduled at the first load";
  // Makes sure the refresh has reached the closed index before it is let through.
  EXPECT_TRUE(QTest::qWaitFor([&] { return index.waiting(); }, 20'000));
  index.open();
  settle();
  EXPECT_EQ(shown.count(), 0);

  for (const bool rebuild : {false, true}) {
    SCOPED_TRACE(rebuild ? "rebuild" : "refresh");
    index.close();
    s.refresh(rebuild);
    EXPECT_TRUE(delay->isActive());
    // An ordinary refresh that finishes within 350 ms shows no indicator; a rebuild shows it on
    // the next turn of the event loop.
    EXPECT_EQ(delay->interval(), rebuild ? 0 : 350);
    EXPECT_TRUE(QTest::qWaitFor([&] { return s.showRefreshProgress(); }, 20'000));
    EXPECT_TRUE(s.loading());
    index.open();
    settle();
    EXPECT_FALSE(s.showRefreshProgress());
    EXPECT_FALSE(delay->isActive());
  }
}

TEST_F(StoreTest, BuildsReportsOnlyForNewEventsOrWhenTheyWentStale) {
  const Instant afternoon = local(2025, 3, 4, 15);
  const std::vector<Event> events = {event(local(2025, 3, 4, 9))};
  std::vector<Event> withFuture = events;
  withFuture.push_back(event(afternoon.advanced(600)));  // a clock ahead of ours

  struct Step {
    const char* what;
    // A reference, so the two vectors above have to outlive the table.
    const std::vector<Event>& events;
    uint64_t revision;
    Instant at;
    bool built;
  };
  // The steps build on each other and their order matters. Reports go stale when the day changes
  // or when an event passes from ahead of the clock to due, in either direction: the event lies
  // 600 seconds ahead, so 300 builds nothing, 600 counts it, and setting the clock back to 500
  // takes it out again.
  const Step steps[] = {
      {"first refresh", events, 1, afternoon, true},
      {"nothing changed", events, 1, afternoon.advanced(60), false},
      {"new revision", events, 2, afternoon.advanced(120), true},
      {"unchanged, past midnight", events, 2, local(2025, 3, 5, 0, 0, 30), true},
      {"unchanged, next day", events, 2, local(2025, 3, 5, 0, 1, 30), false},
      {"event ahead of the clock", withFuture, 3, afternoon, true},
      {"unchanged, before it is due", withFuture, 3, afternoon.advanced(300), false},
      {"unchanged, once it is due", withFuture, 3, afternoon.advanced(600), true},
      {"clock set back", withFuture, 3, afternoon.advanced(500), true},
  };
  Store& s = makeStore();
  QSignalSpy built(&s, &Store::menuReportsChanged);
  QSignalSpy published(&s, &Store::snapshotChanged);
  // Empty before the first step, so any revision counts as new there.
  std::optional<uint64_t> revision;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    index.set(step.events, step.revision);
    setClock(step.at);
    // The counts below are for one step alone.
    built.clear();
    published.clear();
    refreshAndSettle();
    // Reports can be rebuilt from a snapshot already held, so a step may build without publishing
    // a snapshot.
    EXPECT_EQ(published.count(), revision == step.revision ? 0 : 1) << "only a new snapshot";
    revision = step.revision;
    EXPECT_EQ(built.count(), step.built ? 1 : 0);
    EXPECT_EQ(s.now(), step.at);
    EXPECT_TRUE(s.menuReports().valid(step.at, testing::newYork()));
  }
}

TEST_F(StoreTest, RefreshIfNeededWaitsEightSecondsAndRespectsManual) {
  const Instant t = local(2025, 3, 4, 15);
  Store& s = makeStore();
  refreshAndSettle();
  ASSERT_EQ(index.calls().size(), 1u);

  // At exactly eight seconds it still waits. The time runs from the last refresh, not the last
  // tick: otherwise the call at nine seconds, one second after this loop's last, would not
  // refresh.
  for (const double seconds : {5.0, 8.0}) {
    setClock(t.advanced(seconds));
    s.refreshIfNeeded();
    EXPECT_FALSE(s.loading()) << seconds;
    EXPECT_EQ(s.now(), t.advanced(seconds)) << "it still ticks";
  }

  setClock(t.advanced(9));
  s.refreshIfNeeded();
  EXPECT_TRUE(s.loading());
  settle();
  EXPECT_EQ(index.calls().size(), 2u);

  s.setAuto(false);
  // Long past the eight seconds, so only the manual setting can be holding the refresh back.
  setClock(t.advanced(600));
  s.refreshIfNeeded();
  EXPECT_FALSE(s.loading());
  EXPECT_EQ(s.now(), t.advanced(600));
  EXPECT_EQ(index.calls().size(), 2u);
}

TEST_F(StoreTest, MinuteTimerTicksAndRefreshesUnlessManual) {
  const Instant t = local(2025, 3, 4, 15);
  Store& s = makeStore();
  int statusRedraws = 0;
  QObject::connect(&s, &Store::statusRedrawNeeded, [&] { ++statusRedraws; });
  s.start();
  auto* timer = s.findChild<QTimer*>("minuteTimer");
  ASSERT_TRUE(timer);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 60'000);
  EXPECT_EQ(timer->timerType(), Qt::VeryCoarseTimer);
  settle();
  ASSERT_EQ(index.calls().size(), 1u);

  setClock(t.advanced(60));
  // Drops the redraws of starting up and of the first load, leaving those of one timer run.
  statusRedraws = 0;
  // Fires the timer's signal by name, which spares the test a minute of waiting.
  QMetaObject::invokeMethod(timer, "timeout");
  EXPECT_EQ(s.now(), t.advanced(60));
  EXPECT_TRUE(s.loading());
  settle();
  EXPECT_EQ(index.calls().size(), 2u);
  EXPECT_EQ(statusRedraws, 2) << "the tick and the publication";

  s.setAuto(false);
  setClock(t.advanced(120));
  QMetaObject::invokeMethod(timer, "timeout");
  EXPECT_EQ(s.now(), t.advanced(120));
  EXPECT_FALSE(s.loading());
  EXPECT_EQ(index.calls().size(), 2u);
}

TEST_F(StoreTest, ManualRefreshStillRollsTheReportsOverAtMidnight) {
  usePreferences("[General]\nmanual=true\n");
  index.set({event(local(2025, 3, 4, 9))}, 1);
  // Thirty seconds before midnight, so the next minute tick falls on the following day.
  setClock(local(2025, 3, 4, 23, 59, 30));
  Store& s = makeStore();
  s.start();  // the first load happens even when refreshing is manual
  settle();
  ASSERT_EQ(s.menuReport().total.requests, 1);

  QSignalSpy built(&s, &Store::menuReportsChanged);
  setClock(local(2025, 3, 5, 0, 0, 30));
  QMetaObject::invokeMethod(s.findChild<QTimer*>("minuteTimer"), "timeout");
  EXPECT_EQ(built.count(), 1);
  EXPECT_EQ(s.menuReport().start, local(2025, 3, 5, 0));
  EXPECT_EQ(s.menuReport().total.requests, 0);
  EXPECT_EQ(s.selectedReport().total.requests, 1) << "yesterday is still in the week";
  // The new reports come from the events already held; the index was not asked again.
  EXPECT_EQ(index.calls().size(), 1u);

  // Later ticks of the same day find the reports current and build nothing.
  setClock(local(2025, 3, 5, 0, 1, 30));
  s.tick();
  EXPECT_EQ(built.count(), 1);
}

TEST_F(StoreTest, SelectionsPickReportsWithoutBuildingThem) {
  // The Codex event is 22 days old: inside the month, outside the week and today.
  index.set(
      {event(local(2025, 3, 4, 9)), event(local(2025, 2, 10, 9), "gpt-6-luna", Provider::codex)},
      1);
  Store& s = makeStore();
  refreshAndSettle();
  QSignalSpy built(&s, &Store::menuReportsChanged);
  QSignalSpy filter(&s, &Store::filterChanged);

  s.setPeriod(Period::month);
  EXPECT_EQ(s.selectedReport(), s.menuReports().month);
  s.select(Provider::codex);
  EXPECT_EQ(s.selectedReport(), s.menuReports().month.filtered(Provider::codex));
  // Selecting the same provider again is not a change and sends no second signal.
  s.select(Provider::codex);
  EXPECT_EQ(filter.count(), 1);
  s.setPeriod(Period::today);
  EXPECT_EQ(s.selectedReport().total.requests, 0);
  // An empty day still has all its hours.
  EXPECT_EQ(s.selectedReport().buckets.size(), 24u);

  // The dashboard clears the filter directly and then reloads.
  s.setFilter(std::nullopt);
  // The report still shows Codex only, which has nothing today; the reload then brings in the
  // Claude event of this morning.
  EXPECT_EQ(s.selectedReport().total.requests, 0) << "not reloaded yet";
  s.reloadDashboard();
  EXPECT_EQ(s.selectedReport(), s.menuReports().today);
  EXPECT_EQ(built.count(), 0);
}

TEST_F(StoreTest, CanExportOnlyWithResponsesAndNothingRunning) {
  index.set({event(local(2025, 3, 4, 9))}, 1);
  Store& s = makeStore();
  QSignalSpy changed(&s, &Store::canExportChanged);
  EXPECT_FALSE(s.canExport()) << "before the first refresh";

  refreshAndSettle();
  EXPECT_TRUE(s.canExport());

  s.select(Provider::codex);
  EXPECT_FALSE(s.canExport()) << "no responses in the dashboard report";
  s.select(std::nullopt);
  EXPECT_TRUE(s.canExport());

  // Keeps the rebuild running while the check below looks at it.
  index.close();
  s.refresh(true);
  EXPECT_FALSE(s.canExport()) << "while rebuilding";
  index.open();
  settle();
  EXPECT_TRUE(s.canExport());

  s.refresh(false);
  EXPECT_TRUE(s.canExport()) << "an ordinary refresh keeps the current data exportable";
  settle();

  // Answers from inside the signal, so the export is already running when exportUsage returns.
  QObject::connect(&s, &Store::exportLocationRequested, &s,
                   [&] { s.saveExport(QUrl::fromLocalFile(directory.filePath("usage.csv"))); });
  s.exportUsage();
  EXPECT_TRUE(s.exporting());
  EXPECT_FALSE(s.canExport()) << "while exporting";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !s.exporting(); }, 20'000));
  EXPECT_TRUE(s.canExport());
  // On after the first refresh, off and on around the Codex filter, off and on around the rebuild,
  // off and on around the export: 1 + 2 + 2 + 2.
  EXPECT_EQ(changed.count(), 7);
}

}  // namespace
}  // namespace brimwell
