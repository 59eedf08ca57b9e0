// The four period reports, their validity, the dashboard pick, and the menu periods.
#include "app/state/menu_reports.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "app/state/menu_period.h"
#include "tests/app/state/state_fixtures.h"

namespace brimwell {
namespace {

using testing::event;
using testing::local;
using testing::newYork;

TEST(MenuReportsTest, BuildsTheFourPeriodsForBothProviders) {
  const Instant now = local(2025, 3, 4, 15);
  const std::vector<Event> events = {
      event(local(2025, 3, 4, 9)),  event(local(2025, 3, 1, 9), "gpt-6-luna", Provider::codex),
      event(local(2025, 2, 10, 9)), event(local(2025, 1, 1, 9), "gpt-6-luna", Provider::codex),
      event(local(2024, 10, 1, 9)),
  };
  const MenuReports reports(events, now, newYork());
  EXPECT_EQ(reports.today, Report(events, 1, std::nullopt, now, newYork()));
  EXPECT_EQ(reports.week, Report(events, 7, std::nullopt, now, newYork()));
  EXPECT_EQ(reports.month, Report(events, 30, std::nullopt, now, newYork()));
  EXPECT_EQ(reports.quarter, Report(events, 90, std::nullopt, now, newYork()));
  EXPECT_EQ(reports.quarter.total.requests, 4);
  EXPECT_EQ(reports.timeZone, "America/New_York");
  EXPECT_EQ(reports.timestamp, now);
  EXPECT_FALSE(reports.nextEvent);
}

TEST(MenuReportsTest, EmptyHistoryGivesFullRowsAndStaysValidUntilMidnight) {
  const Instant now = local(2025, 3, 4, 15);
  const MenuReports reports({}, now, newYork());
  EXPECT_EQ(reports.today.buckets.size(), 24u);
  EXPECT_EQ(reports.week.buckets.size(), 7u);
  EXPECT_EQ(reports.month.buckets.size(), 30u);
  EXPECT_EQ(reports.quarter.buckets.size(), 90u);
  EXPECT_EQ(reports.quarter.total.requests, 0);
  EXPECT_FALSE(reports.nextEvent);
  EXPECT_TRUE(reports.valid(local(2025, 3, 4, 23, 59, 59), newYork()));
  EXPECT_FALSE(reports.valid(local(2025, 3, 5, 0), newYork()));
}

TEST(MenuReportsTest, ValidityChecksClockDayZoneAndPendingEvents) {
  const Instant built = local(2025, 3, 4, 10);
  const Instant pending = local(2025, 3, 4, 10, 5);
  const MenuReports reports(std::vector{event(local(2025, 3, 4, 9)), event(pending)}, built,
                            newYork());
  ASSERT_EQ(reports.nextEvent, pending);
  EXPECT_EQ(reports.today.total.requests, 1) << "the future event is in no report";

  const auto berlin = *Calendar::named("Europe/Berlin");
  struct Case {
    const char* what;
    Instant at;
    Calendar calendar;
    bool valid;
  };
  const Case cases[] = {
      {"when built", built, newYork(), true},
      {"before the pending event", local(2025, 3, 4, 10, 4), newYork(), true},
      {"at the pending event", pending, newYork(), false},
      {"clock set back", built.advanced(-1), newYork(), false},
      {"zone changed", built, berlin, false},
  };
  for (const Case& c : cases) EXPECT_EQ(reports.valid(c.at, c.calendar), c.valid) << c.what;

  const MenuReports rebuilt(std::vector{event(local(2025, 3, 4, 9)), event(pending)}, pending,
                            newYork());
  EXPECT_EQ(rebuilt.today.total.requests, 2);
  EXPECT_FALSE(rebuilt.nextEvent);
}

TEST(MenuReportsTest, MidnightEndsValidity) {
  const MenuReports reports({}, local(2025, 3, 4, 23, 59, 30), newYork());
  EXPECT_FALSE(reports.valid(local(2025, 3, 5, 0, 0, 10), newYork()));
}

TEST(MenuReportsTest, ValidityFollowsTheSystemZone) {
  const Instant now = local(2025, 3, 4, 10);
  const MenuReports reports({}, now);
  EXPECT_TRUE(reports.valid(now));
  setenv("TZ", "Asia/Tokyo", 1);
  const bool validInTokyo = reports.valid(now);
  setenv("TZ", "America/New_York", 1);
  EXPECT_FALSE(validInTokyo);
}

TEST(MenuReportsTest, DashboardPicksAndNarrowsAReport) {
  const Instant now = local(2025, 3, 4, 15);
  const std::vector<Event> events = {
      event(local(2025, 3, 4, 9)),
      event(local(2025, 3, 3, 9), "gpt-6-luna", Provider::codex),
  };
  const MenuReports reports(events, now, newYork());
  EXPECT_EQ(reports.dashboard(Period::today, std::nullopt), reports.today);
  EXPECT_EQ(reports.dashboard(Period::week, std::nullopt), reports.week);
  EXPECT_EQ(reports.dashboard(Period::month, std::nullopt), reports.month);
  EXPECT_EQ(reports.dashboard(Period::quarter, std::nullopt), reports.quarter);
  EXPECT_EQ(&reports.of(30), &reports.month);
  EXPECT_EQ(&reports.of(14), &reports.quarter) << "a number that names no period";
  EXPECT_EQ(&reports.of(MenuPeriod::week), &reports.week);
  EXPECT_EQ(reports.dashboard(Period::week, Provider::codex),
            reports.week.filtered(Provider::codex));
  EXPECT_EQ(reports.dashboard(Period::week, Provider::codex).total.requests, 1);
}

TEST(MenuPeriodTest, RawValuesDescriptionsAndOrder) {
  EXPECT_EQ(menuPeriodFromRaw(1), MenuPeriod::today);
  EXPECT_EQ(menuPeriodFromRaw(7), MenuPeriod::week);
  EXPECT_EQ(menuPeriodFromRaw(30), MenuPeriod::month);
  EXPECT_EQ(menuPeriodFromRaw(90), std::nullopt);
  EXPECT_EQ(menuPeriodFromRaw(0), std::nullopt);
  for (MenuPeriod period : allMenuPeriods) EXPECT_EQ(menuPeriodFromRaw(rawValue(period)), period);
  EXPECT_EQ(description(MenuPeriod::today), "today");
  EXPECT_EQ(description(MenuPeriod::week), "in the last 7 days");
  EXPECT_EQ(description(MenuPeriod::month), "in the last 30 days");
  EXPECT_EQ(allMenuPeriods, (std::array{MenuPeriod::today, MenuPeriod::week, MenuPeriod::month}));
}

TEST(PeriodTest, RawValuesAndOrder) {
  const std::pair<long long, std::optional<Period>> cases[] = {
      {1, Period::today}, {7, Period::week},  {30, Period::month}, {90, Period::quarter},
      {0, std::nullopt},  {14, std::nullopt}, {-7, std::nullopt},  {90LL << 32, std::nullopt},
  };
  for (const auto& [raw, period] : cases) EXPECT_EQ(periodFromRaw(raw), period) << raw;
  for (Period period : allPeriods) EXPECT_EQ(periodFromRaw(rawValue(period)), period);
  for (MenuPeriod period : allMenuPeriods) EXPECT_EQ(rawValue(toPeriod(period)), rawValue(period));
  EXPECT_EQ(allPeriods, (std::array{Period::today, Period::week, Period::month, Period::quarter}));
}

}  // namespace
}  // namespace brimwell
