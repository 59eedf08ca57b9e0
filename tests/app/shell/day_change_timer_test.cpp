// When the day-change refresh is due, and the timer that waits for it.
#include "app/shell/day_change_timer.h"

#include <memory>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/app/state/state_fixtures.h"

namespace brimwell {
namespace {

using testing::local;
using testing::newYork;

Instant utc(int year, int month, int day, int hour, int minute = 0) {
  const QDateTime time(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
  return Instant::fromUnix(double(time.toSecsSinceEpoch()));
}

TEST(DayChangeTimerTest, NextDayChangeIsAQuarterSecondAfterTheNextTrueStartOfDay) {
  const Calendar santiago = *Calendar::named("America/Santiago");
  struct Case {
    const char* what;
    Instant now;
    Calendar calendar;
    Instant dayStart;
  };
  const Case cases[] = {
      {"afternoon", local(2025, 3, 4, 15), newYork(), local(2025, 3, 5, 0)},
      {"just before midnight", local(2025, 3, 4, 23, 59, 59), newYork(), local(2025, 3, 5, 0)},
      {"exactly at midnight: the one after", local(2025, 3, 5, 0), newYork(), local(2025, 3, 6, 0)},
      {"a 23-hour day (clocks go forward)", local(2025, 3, 9, 1), newYork(), local(2025, 3, 10, 0)},
      {"a 25-hour day (clocks go back)", local(2025, 11, 2, 12), newYork(), local(2025, 11, 3, 0)},
      // Chile moved its clocks from 00:00 to 01:00 on 2022-09-11: that day began at 01:00
      // local time, 04:00 UTC.
      {"midnight skipped by daylight saving", utc(2022, 9, 10, 16), santiago, utc(2022, 9, 11, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(nextDayChange(c.now, c.calendar), c.dayStart.advanced(0.25));
  }
}

TEST(DayChangeTimerTest, FiresOnlyOnceTheClockHasPassedMidnightThenAimsAtTheNextDay) {
  auto clock = std::make_shared<Instant>(local(2025, 3, 4, 23, 59, 59).advanced(0.9));
  DayChangeTimer timer([clock] { return *clock; }, newYork);
  QSignalSpy days(&timer, &DayChangeTimer::dayChanged);
  EXPECT_EQ(timer.target(), local(2025, 3, 5, 0).advanced(0.25));

  // The timer runs out after 350 ms, but this clock stands still: not yet midnight here, so
  // nothing is emitted and the timer waits again.
  QTest::qWait(500);
  EXPECT_EQ(days.count(), 0);
  EXPECT_EQ(timer.target(), local(2025, 3, 5, 0).advanced(0.25));

  *clock = local(2025, 3, 5, 0).advanced(0.3);
  ASSERT_TRUE(days.wait(2000));
  EXPECT_EQ(days.count(), 1);
  EXPECT_EQ(timer.target(), local(2025, 3, 6, 0).advanced(0.25));
}

TEST(DayChangeTimerTest, RearmFollowsTheClockAndTheZone) {
  Instant now = local(2025, 3, 4, 15);
  Calendar calendar = newYork();
  DayChangeTimer timer([&] { return now; }, [&] { return calendar; });
  EXPECT_EQ(timer.target(), local(2025, 3, 5, 0).advanced(0.25));

  now = local(2025, 3, 10, 8);  // woke up days later
  timer.rearm();
  EXPECT_EQ(timer.target(), local(2025, 3, 11, 0).advanced(0.25));

  calendar = *Calendar::named("Europe/Berlin");
  timer.rearm();
  EXPECT_EQ(timer.target(), utc(2025, 3, 10, 23).advanced(0.25)) << "Berlin's midnight";
}

}  // namespace
}  // namespace brimwell
