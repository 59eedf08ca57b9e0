// The four period reports, their validity, the dashboard pick, and the menu periods.
#include "app/state/menu_reports.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/state/menu_period.h"
#include "core/index/usage_index.h"
#include "tests/app/state/state_fixtures.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_home.h"

namespace brimwell {
namespace {

using testing::claudeLine;
using testing::codexContextLine;
using testing::codexMetaLine;
using testing::codexTokenLine;
using testing::event;
using testing::local;
using testing::newYork;

// Each stored report must equal a Report built directly for 1, 7, 30 or 90 days from the same
// events, instant and zone, so MenuReports may not treat a period in a way of its own.
TEST(MenuReportsTest, BuildsTheFourPeriodsForBothProviders) {
  const Instant now = local(2025, 3, 4, 15);
  // The ages are spread so that each longer period takes in one more event: 4 March for today, 1
  // March for the week, 10 February for the month and 1 January for the quarter. The one from
  // October is older than 90 days, which leaves four of five in the quarter.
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

// With no events the reports still carry their empty buckets, 24 for today and one per day for the
// longer periods. Nothing is pending either, so the change of day is what ends validity here.
TEST(MenuReportsTest, EmptyHistoryGivesFullRowsAndStaysValidUntilMidnight) {
  const Instant now = local(2025, 3, 4, 15);
  const MenuReports reports({}, now, newYork());
  EXPECT_EQ(reports.today.buckets.size(), 24u);
  EXPECT_EQ(reports.week.buckets.size(), 7u);
  EXPECT_EQ(reports.month.buckets.size(), 30u);
  EXPECT_EQ(reports.quarter.buckets.size(), 90u);
  EXPECT_EQ(reports.quarter.total.requests, 0);
  EXPECT_FALSE(reports.nextEvent);
  // The last second of the day still holds and 00:00:00 of the next day does not, so the bound at
  // midnight is exclusive.
  EXPECT_TRUE(reports.valid(local(2025, 3, 4, 23, 59, 59), newYork()));
  EXPECT_FALSE(reports.valid(local(2025, 3, 5, 0), newYork()));
}

TEST(MenuReportsTest, ValidityChecksClockDayZoneAndPendingEvents) {
  const Instant built = local(2025, 3, 4, 10);
  const Instant pending = local(2025, 3, 4, 10, 5);
  const MenuReports reports(std::vector{event(local(2025, 3, 4, 9)), event(pending)}, built,
                            newYork());
  // Fatal on failure, because the rows below place their times around this pending instant.
  ASSERT_EQ(reports.nextEvent, pending);
  EXPECT_EQ(reports.today.total.requests, 1) << "the future event is in no report";

  const auto berlin = *Calendar::named("Europe/Berlin");
  struct Case {
    const char* what;
    Instant at;
    Calendar calendar;
    bool valid;
  };
  // The later rows each move one thing away from the first: the time forward, the time back by one
  // second, or the zone. The pending event's own time is already too late, so 10:04 holds and
  // 10:05 does not.
  const Case cases[] = {
      {"when built", built, newYork(), true},
      {"before the pending event", local(2025, 3, 4, 10, 4), newYork(), true},
      {"at the pending event", pending, newYork(), false},
      {"clock set back", built.advanced(-1), newYork(), false},
      {"zone changed", built, berlin, false},
  };
  for (const Case& c : cases) EXPECT_EQ(reports.valid(c.at, c.calendar), c.valid) << c.what;

  // Built at exactly the pending instant, the reports count that event and have nothing left to
  // wait for. An event stamped equal to now belongs to the reports, which is why the old ones had
  // to stop being valid at that same instant.
  const MenuReports rebuilt(std::vector{event(local(2025, 3, 4, 9)), event(pending)}, pending,
                            newYork());
  EXPECT_EQ(rebuilt.today.total.requests, 2);
  EXPECT_FALSE(rebuilt.nextEvent);
}

// Just 40 seconds separate the two times, so it is the new date that ends validity and not the age
// of the reports.
TEST(MenuReportsTest, MidnightEndsValidity) {
  const MenuReports reports({}, local(2025, 3, 4, 23, 59, 30), newYork());
  EXPECT_FALSE(reports.valid(local(2025, 3, 5, 0, 0, 10), newYork()));
}

// Neither the constructor nor valid() is given a calendar here, so both fall back to the system
// zone. 10:00 in New York that day is 15:00 UTC, which is 00:00 on 5 March in Tokyo.
TEST(MenuReportsTest, ValidityFollowsTheSystemZone) {
  const Instant now = local(2025, 3, 4, 10);
  const MenuReports reports({}, now);
  EXPECT_TRUE(reports.valid(now));
  setenv("TZ", "Asia/Tokyo", 1);
  // The answer is kept in a variable so that TZ is back to New York before anything is checked;
  // later tests in this process rely on that zone.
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
  // Comparing addresses shows that of() hands out the stored report itself and not a copy, so its
  // result must not outlive the MenuReports.
  EXPECT_EQ(&reports.of(30), &reports.month);
  EXPECT_EQ(&reports.of(14), &reports.quarter) << "a number that names no period";
  EXPECT_EQ(&reports.of(MenuPeriod::week), &reports.week);
  // The Codex event is from the day before, so the week holds two requests and narrowing to Codex
  // leaves one.
  EXPECT_EQ(reports.dashboard(Period::week, Provider::codex),
            reports.week.filtered(Provider::codex));
  EXPECT_EQ(reports.dashboard(Period::week, Provider::codex).total.requests, 1);
}

// A sequence of refreshes of a real index, each followed by updated reports: they equal the
// reports built over the whole list after every step, whether the step only appended (and the
// reports took the new events in) or changed the list some other way, or moved `now` to where
// the reports no longer hold (and they were built again).
TEST(MenuReportsTest, UpdatedAfterEachRefreshTheyEqualReportsOfTheWholeList) {
  using Change = std::function<void(const testing::TempHome&)>;
  const std::string session = ".claude/projects/app/one.jsonl";
  const std::string other = ".claude/projects/app/two.jsonl";
  const std::string rollout = ".codex/sessions/2025/03/04/rollout-a.jsonl";
  // Local times in New York, which is UTC-5 that day.
  auto append = [](std::string file, std::string id, std::string utc) -> Change {
    // Captures by value, because the change runs long after the parameters of append are gone.
    return [=](const testing::TempHome& home) {
      home.append(file, claudeLine(id, "2025-03-04T" + utc + ".000Z", 120, 30));
    };
  };
  // A null change means that nothing is written and just the clock moves; rebuild is handed to the
  // index's refresh.
  struct Step {
    const char* what;
    Change change;
    Instant now;
    bool rebuild = false;
  };
  struct Sequence {
    const char* what;
    std::vector<Step> steps;
  };
  // The stamps are UTC and the step times are New York, so 16:00:00 beside 11:00:05 is a response
  // five seconds old. Stamped 17:00:00, d1 is due at noon and stays ahead at 11:00 and 11:30. In
  // the rollover, 04:50 UTC is 23:50 on 3 March and 05:10 is ten past midnight on the 4th.
  const std::vector<Sequence> sequences = {
      {"responses appended",
       {{"one", append(session, "a1", "16:00:00"), local(2025, 3, 4, 11, 0, 5)},
        {"another file", append(other, "a2", "16:10:00"), local(2025, 3, 4, 11, 10, 5)},
        {"the same hour", append(session, "a3", "16:10:30"), local(2025, 3, 4, 11, 15)},
        {"only time passing", nullptr, local(2025, 3, 4, 12)},
        {"a new model",
         [&](const testing::TempHome& home) {
           home.append(session,
                       claudeLine("a4", "2025-03-04T17:01:00.000Z", 5, 5, "claude-haiku-5-5"));
         },
         local(2025, 3, 4, 12, 2)}}},
      {"a response earlier than the last one",
       {{"appended", append(session, "b1", "16:00:00"), local(2025, 3, 4, 11, 1)},
        {"earlier", append(other, "b2", "15:30:00"), local(2025, 3, 4, 11, 2)},
        {"after it", append(other, "b3", "16:05:00"), local(2025, 3, 4, 11, 6)}}},
      {"a file deleted",
       {{"appended", append(other, "c1", "16:00:00"), local(2025, 3, 4, 11, 1)},
        {"deleted", [&](const testing::TempHome& home) { std::filesystem::remove(home / other); },
         local(2025, 3, 4, 11, 2)},
        {"appended again", append(session, "c2", "16:05:00"), local(2025, 3, 4, 11, 6)}}},
      {"a response stamped ahead of now",
       {{"ahead", append(session, "d1", "17:00:00"), local(2025, 3, 4, 11)},
        {"still ahead", append(session, "d2", "17:00:01"), local(2025, 3, 4, 11, 30)},
        {"due", append(session, "d3", "17:30:00"), local(2025, 3, 4, 12, 45)}}},
      {"the day rolling over",
       {{"late", append(session, "e1", "04:50:00"), local(2025, 3, 3, 23, 55)},
        {"after midnight", append(session, "e2", "05:10:00"), local(2025, 3, 4, 0, 15)}}},
      {"a rebuild",
       {{"appended", append(session, "f1", "16:00:00"), local(2025, 3, 4, 11, 1)},
        {"rebuilt", nullptr, local(2025, 3, 4, 11, 2), true},
        {"appended after it", append(session, "f2", "16:05:00"), local(2025, 3, 4, 11, 6)}}},
  };
  for (const Sequence& sequence : sequences) {
    // A new home and index for each sequence, so no file or event carries over from the one
    // before.
    const testing::TempHome home;
    // These stamps all lie before the first reports' time of 23:50 on 3 March in New York, even
    // those dated the 4th: 04:00 UTC is 23:00 on the 3rd.
    home.write(session, claudeLine("m1", "2025-03-03T23:00:00.000Z", 10, 5) +
                            claudeLine("m2", "2025-03-04T04:00:00.000Z", 20, 7));
    home.write(other, claudeLine("o1", "2025-02-20T14:00:00.000Z", 3, 3));
    home.write(rollout, codexMetaLine("s-1") + codexContextLine("gpt-6.2-sol") +
                            codexTokenLine("2025-03-04T03:30:00.000Z", 100, 10, 100, 10));
    UsageIndex index(home.path(), std::nullopt);
    const Snapshot first = index.refresh(false);
    // Starts from default-built reports, the case with nothing to extend. Most sequences then jump
    // to 4 March in their first step, which ends validity, so it is their later steps that can
    // extend existing reports.
    MenuReports reports = MenuReports().updated(first, local(2025, 3, 3, 23, 50), newYork());
    for (const Step& step : sequence.steps) {
      SCOPED_TRACE(std::string(sequence.what) + ": " + step.what);
      if (step.change) step.change(home);
      const Snapshot snapshot = index.refresh(step.rebuild);
      // The result feeds the next step, so an error made while taking in events would be carried
      // along and show up in a later comparison too.
      reports = reports.updated(snapshot, step.now, newYork());
      MenuReports whole(snapshot.events.span(), step.now, newYork());
      // Equality also covers the source, meaning the snapshot's origin and event count. The
      // constructor is given a bare list and cannot know them, so they are filled in by hand.
      whole.source = MenuReports::Source{snapshot.origin, snapshot.events.size()};
      ASSERT_EQ(reports, whole);
    }
  }
}

// 90 is a valid Period but no MenuPeriod, so it reads as nothing here while the test below accepts
// it.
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
  // The last raw value does not fit in 32 bits and must name no period, just like 0, 14 and a
  // negative number.
  const std::pair<long long, std::optional<Period>> cases[] = {
      {1, Period::today}, {7, Period::week},  {30, Period::month}, {90, Period::quarter},
      {0, std::nullopt},  {14, std::nullopt}, {-7, std::nullopt},  {90LL << 32, std::nullopt},
  };
  for (const auto& [raw, period] : cases) EXPECT_EQ(periodFromRaw(raw), period) << raw;
  for (Period period : allPeriods) EXPECT_EQ(periodFromRaw(rawValue(period)), period);
  // A conversion to Period must keep the number of days, since that number is what callers pass
  // around.
  for (MenuPeriod period : allMenuPeriods) EXPECT_EQ(rawValue(toPeriod(period)), rawValue(period));
  EXPECT_EQ(allPeriods, (std::array{Period::today, Period::week, Period::month, Period::quarter}));
}

}  // namespace
}  // namespace brimwell
