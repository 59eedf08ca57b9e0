// When the store's timer wakes with every window closed, and that what the status item shows
// is current whenever it is read all the same.
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include <QTimer>

#include "app/state/status_summary.h"
#include "app/state/store.h"
#include "tests/app/state/store_fixture.h"

namespace brimwell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::event;
using testing::local;
using testing::newYork;

// A store over a home with one session folder (so that its watch holds, or fails under a
// limit of two watches), started and settled.
class StoreWakeTest : public testing::StoreFixture {
 protected:
  StoreWakeTest() : home(homeDirectory.path().toStdString()) {
    fs::create_directories(home / ".claude/projects/app");
    std::ofstream(home / ".claude/projects/app/session.jsonl") << "{}\n";
  }

  Store& startStore(std::optional<int> watchLimit = {}) {
    StoreEnvironment environment = index.environment([this] { return Instant{clock.load()}; });
    environment.home = home;
    environment.watch = {.quiet = 30ms, .longest = 150ms, .watchLimit = watchLimit};
    store = std::make_unique<Store>(std::nullopt, *settings, std::move(environment));
    store->start();
    settle();
    return *store;
  }

  QTimer& timer() { return *store->findChild<QTimer*>("minuteTimer"); }

  // The timer firing when it was aimed: the clock moved to that moment first.
  void wake() {
    setClock(store->nextWakeUp());
    QMetaObject::invokeMethod(&timer(), "timeout");
  }

  void reportPlans(std::optional<Plan> claude, std::optional<Plan> codex) {
    index.adjust([claude, codex](Snapshot& snapshot) {
      if (claude) snapshot.plans.set(Provider::claude, *claude);
      if (codex) snapshot.plans.set(Provider::codex, *codex);
    });
  }

  QTemporaryDir homeDirectory;
  fs::path home;
};

// One window observed at `now`, `used` percent full, resetting `seconds` after it.
Plan planOf(Instant now, int64_t minutes, double used, double seconds) {
  return Plan{std::nullopt, now, {*WindowLimit::make(minutes, used, now.advanced(seconds))}};
}

TEST_F(StoreWakeTest, WithEveryWindowClosedItWakesOnlyWhenSomethingChangesOrIsDue) {
  const Instant afternoon = local(2025, 3, 4, 15);
  const char* manual = "[General]\nmanual=true\n";
  struct Case {
    const char* what;
    const char* ini;
    Instant now;
    std::optional<int> watchLimit;
    std::optional<double> claudeReset;  // seconds from now: a 5-hour window
    std::optional<double> codexReset;   // seconds from now: a weekly window
    std::optional<Instant> eventAhead;
    std::optional<Instant> notification;
    bool shown;
    Instant wake;
    bool refresh;
    bool coarse;
  };
  const Case cases[] = {
      {"a window open",
       "",
       afternoon,
       {},
       {},
       {},
       {},
       {},
       true,
       afternoon.advanced(60),
       false,
       true},
      {"no limits, the logs watched",
       "",
       afternoon,
       {},
       {},
       {},
       {},
       {},
       false,
       local(2025, 3, 4, 15, 10),
       true,
       true},
      {"no limits, refreshing by hand",
       manual,
       afternoon,
       {},
       {},
       {},
       {},
       {},
       false,
       local(2025, 3, 4, 16),
       false,
       true},
      {"no watches to be had",
       "",
       afternoon,
       2,
       {},
       {},
       {},
       {},
       false,
       afternoon.advanced(60),
       true,
       true},
      {"midnight",
       manual,
       local(2025, 3, 4, 23, 30),
       {},
       {},
       {},
       {},
       {},
       false,
       local(2025, 3, 5, 0).advanced(0.25),
       false,
       false},
      {"a reset shown in minutes",
       manual,
       afternoon,
       {},
       3 * 3600 + 20 * 60 + 30,
       {},
       {},
       {},
       false,
       afternoon.advanced(30.25),
       false,
       false},
      {"a reset shown in minutes, the logs watched",
       "",
       afternoon,
       {},
       3 * 3600 + 20 * 60 + 30,
       {},
       {},
       {},
       false,
       afternoon.advanced(30.25),
       false,
       false},
      {"a reset shown in days",
       manual,
       afternoon,
       {},
       {},
       2 * 86400 + 5 * 3600 + 30 * 60 + 30,
       {},
       {},
       false,
       afternoon.advanced(31 * 60 + 30.25),
       false,
       false},
      {"a reset shown in days, the logs watched",
       "",
       afternoon,
       {},
       {},
       2 * 86400 + 5 * 3600 + 30 * 60 + 30,
       {},
       {},
       false,
       local(2025, 3, 4, 15, 10),
       true,
       true},
      {"an event stamped ahead falls due",
       manual,
       afternoon,
       {},
       {},
       {},
       local(2025, 3, 4, 15, 7),
       {},
       false,
       local(2025, 3, 4, 15, 7).advanced(0.25),
       false,
       false},
      {"a notification may fall due",
       manual,
       afternoon,
       {},
       {},
       {},
       {},
       local(2025, 3, 4, 15, 5),
       false,
       local(2025, 3, 4, 15, 5).advanced(0.25),
       false,
       false},
      {"a window open and a reset shown in minutes",
       "",
       afternoon,
       {},
       3 * 3600 + 20 * 60 + 30,
       {},
       {},
       {},
       true,
       afternoon.advanced(30.25),
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    usePreferences(c.ini);
    setClock(c.now);
    std::vector<Event> events = {event(c.now.advanced(-3600))};
    if (c.eventAhead) events.push_back(event(*c.eventAhead));
    index.set(events, 1);
    reportPlans(
        c.claudeReset ? std::optional(planOf(c.now, 300, 40, *c.claudeReset)) : std::nullopt,
        c.codexReset ? std::optional(planOf(c.now, 10080, 40, *c.codexReset)) : std::nullopt);
    Store& s = startStore(c.watchLimit);
    ASSERT_EQ(s.watching(), s.isAuto() && !c.watchLimit);
    s.setWindowShown(c.shown);
    s.setNextNotificationCheck(c.notification);

    EXPECT_EQ(s.nextWakeUp(), c.wake) << (s.nextWakeUp().seconds - c.now.seconds) << " s";
    EXPECT_EQ(s.refreshDueAtWakeUp(), c.refresh);
    EXPECT_TRUE(timer().isActive());
    EXPECT_NEAR(timer().interval(), (c.wake.seconds - c.now.seconds) * 1000, 1);
    EXPECT_EQ(timer().timerType(), c.coarse ? Qt::VeryCoarseTimer : Qt::PreciseTimer);
  }
}

// Six hours of an idle store with a reset shown in minutes, which ends and leaves one in days,
// and a midnight that empties today's count: read every 17 seconds, the title and the tooltip
// are those of that moment, while the timer woke once a minute only as long as minutes were
// shown. (The reads fall outside the quarter second after each change that the timer lets
// pass before it wakes.)
TEST_F(StoreWakeTest, WhatTheItemShowsIsCurrentWheneverItIsRead) {
  usePreferences("[General]\nmanual=true\nbar=2\nmenuRange=1\n");
  const Instant start = local(2025, 3, 4, 21);
  setClock(start);
  const std::vector<Event> events = {event(local(2025, 3, 4, 9))};
  index.set(events, 1);
  reportPlans(planOf(start, 300, 40, 2 * 3600 + 20 * 60 + 30.5),
              planOf(start, 10080, 30, 2 * 86400 + 5 * 3600));
  Store& s = startStore();
  s.setWindowShown(false);

  const auto noWidth = [](const QString&) { return 0.0; };
  const auto texts = [](const StatusSummary& summary) {
    return summary.title + '|' + summary.tooltipText();
  };
  int wakes = 0;
  int wakesAfterTheReset = 0;
  const Instant reset = start.advanced(2 * 3600 + 20 * 60 + 30.5);
  for (Instant read = start.advanced(0.4); read < start.advanced(6 * 3600);
       read = read.advanced(17)) {
    while (!(read < s.nextWakeUp())) {
      wake();
      ++wakes;
      if (reset < s.now()) ++wakesAfterTheReset;
    }
    setClock(read);
    const MenuReports current(events, read, newYork());
    const StatusSummary fresh = statusSummary(StatusInputs{.snapshot = s.snapshot(),
                                                           .now = read,
                                                           .reports = current,
                                                           .days = 1,
                                                           .bar = 2,
                                                           .used = false},
                                              noWidth);
    ASSERT_EQ(texts(statusSummary(s, noWidth)), texts(fresh))
        << (read.seconds - start.seconds) << " s after the start";
  }
  EXPECT_EQ(s.menuReport().total.requests, 0) << "midnight passed";
  // 141 minutes shown, the weekly window's "2d 5h" changing hourly, and midnight.
  EXPECT_LE(wakes, 141 + 6 + 1);
  EXPECT_LE(wakesAfterTheReset, 5) << "the reset, midnight and the hours of the weekly window";
}

TEST_F(StoreWakeTest, OpeningAWindowTicksAtOnceAndBringsTheMinuteBack) {
  Store& s = startStore();
  s.setWindowShown(false);
  const Instant later = local(2025, 3, 4, 15, 4, 10);
  setClock(later);
  s.setWindowShown(true);
  EXPECT_EQ(s.now(), later) << "the views open on the current time";
  EXPECT_EQ(s.nextWakeUp(), later.advanced(60));

  s.setWindowShown(false);
  EXPECT_EQ(s.nextWakeUp(), local(2025, 3, 4, 15, 10)) << "the safety refresh";
  EXPECT_TRUE(s.refreshDueAtWakeUp());
}

}  // namespace
}  // namespace brimwell
