// The status item's text, width guide, tooltip and label for the states the store can be in.
#include "app/state/status_summary.h"

#include <map>

#include <gtest/gtest.h>

#include "core/model/plan.h"
#include "core/model/window_limit.h"
#include "tests/app/state/state_fixtures.h"
#include "tests/app/state/store_fixture.h"

namespace brimwell {
namespace {

using testing::event;
using testing::local;
using testing::newYork;

// The shared present of these tests: reports, plans and reset times are set relative to it. It is
// initialized before main sets TZ, which is harmless because local() names its zone explicitly.
const Instant kNow = local(2025, 3, 4, 15);

// Widths from a table, so that which text is widest is the test's choice; any other text
// fails the test.
struct TableWidth {
  std::map<QString, double> widths;
  // Records the measured texts in order, so tests can check what was measured and that nothing
  // was. Mutable because the call operator is const.
  mutable QStringList asked;
  double operator()(const QString& text) const {
    asked << text;
    const auto found = widths.find(text);
    EXPECT_NE(found, widths.end()) << "unexpected text measured: " << text.toStdString();
    // The failed expectation above does not stop the function, so a missing entry must not be
    // dereferenced.
    return found == widths.end() ? 0 : found->second;
  }
};

// 950 tokens today, 12,345 over the week and 1,500,000 over the month.
MenuReports growingPeriods() {
  // The sums build on each other: 950 today, plus 11,000 and 395 gives 12,345 for the week, plus
  // 1,487,655 gives 1,500,000 for the month.
  const std::vector<Event> events = {
      event(local(2025, 3, 4, 9), "claude-opus-4-5", Provider::claude, Tokens(950, 0, 0, 0, 0, 0)),
      event(local(2025, 3, 2, 9), "claude-opus-4-5", Provider::claude,
            Tokens(11'000, 0, 0, 0, 395, 0)),
      event(local(2025, 2, 20, 9), "gpt-5", Provider::codex, Tokens(1'487'655, 0, 0, 0, 0, 0)),
  };
  return MenuReports(events, kNow, newYork());
}

// The default reset lies 12,000 seconds after kNow, which is the 3h 20m the tooltips below expect.
// The result of make() is dereferenced unchecked, so pass values it accepts.
Plan planUsing(double used, Instant reset = kNow.advanced(3 * 3600 + 20 * 60)) {
  return Plan{std::nullopt, kNow, {*WindowLimit::make(300, used, reset)}};
}

// A provider given no plan is left unset in the snapshot, and its tooltip line then reads as no
// data.
Snapshot snapshotWith(std::optional<Plan> claude, std::optional<Plan> codex) {
  Snapshot snapshot;
  if (claude) snapshot.plans.set(Provider::claude, *claude);
  if (codex) snapshot.plans.set(Provider::codex, *codex);
  return snapshot;
}

class StatusSummaryTest : public ::testing::Test {
 protected:
  StatusSummary summary(int bar, bool used = false, MenuPeriod period = MenuPeriod::week) {
    // The lambda forwards to the fixture's own width table instead of copying it, so the texts
    // asked for pile up over several calls in one test and a test can change a width between
    // calls.
    return statusSummary(StatusInputs{.snapshot = snapshot,
                                      .now = kNow,
                                      .reports = reports,
                                      .days = rawValue(period),
                                      .bar = bar,
                                      .used = used},
                         [this](const QString& text) { return width(text); });
  }

  // Empty stands for the time before the first refresh; a test that needs data assigns a snapshot
  // before it calls summary().
  std::optional<Snapshot> snapshot;
  MenuReports reports = growingPeriods();
  // The shorter text for 1.5M is given the greater width, 34 against 33, so picking the guide by
  // character count would fail.
  TableWidth width{.widths = {{" 950", 22}, {" 12.3K", 33}, {" 1.5M", 34}}, .asked = {}};
};

TEST_F(StatusSummaryTest, BeforeTheFirstRefreshThereIsNoTextAndNoDataYet) {
  // 0 is the icon alone, 1 the token count and 2 the most used limit; without a snapshot the three
  // give the same result.
  for (int bar : {0, 1, 2}) {
    SCOPED_TRACE(bar);
    const StatusSummary s = summary(bar);
    EXPECT_EQ(s.title, "");
    EXPECT_EQ(s.guide, "");
    EXPECT_EQ(s.guideWidth, 0);
    EXPECT_EQ(s.tooltip, QStringList({QStringLiteral("Reading local usage…"),
                                      QStringLiteral("Claude Code · no data"),
                                      QStringLiteral("Codex · no data")}));
    EXPECT_EQ(s.tooltipText(),
              QStringLiteral("Reading local usage…\nClaude Code · no data\nCodex · no data"));
    EXPECT_EQ(s.accessibleLabel,
              QStringLiteral("Brimwell, Reading local usage…, Claude Code · no data, Codex · "
                             "no data"));
  }
  EXPECT_TRUE(width.asked.isEmpty()) << "nothing to measure without a snapshot";
}

TEST_F(StatusSummaryTest, TokenCountShowsThePeriodAndReservesTheWidestPeriodText) {
  snapshot = snapshotWith(std::nullopt, std::nullopt);
  const StatusSummary week = summary(1);
  EXPECT_EQ(week.title, " 12.3K");
  EXPECT_EQ(week.guide, " 1.5M");
  EXPECT_EQ(week.guideWidth, 34);
  // Checked after a single summary, so each period's text is measured once, from today to month,
  // whichever period is shown.
  EXPECT_EQ(width.asked, QStringList({" 950", " 12.3K", " 1.5M"}));
  EXPECT_EQ(week.tooltip.front(), "12,345 tokens in the last 7 days");

  const StatusSummary today = summary(1, false, MenuPeriod::today);
  EXPECT_EQ(today.title, " 950");
  EXPECT_EQ(today.guide, " 1.5M") << "the same width whichever period is shown";
  EXPECT_EQ(today.tooltip.front(), "950 tokens today");
  EXPECT_EQ(summary(1, false, MenuPeriod::month).tooltip.front(),
            "1,500,000 tokens in the last 30 days");

  // Raising one entry from 33 to 35 moves the guide to another text, which shows that the choice
  // follows the measured widths and not the size of the counts.
  width.widths[" 12.3K"] = 35;  // a font in which the longer count is the wider
  EXPECT_EQ(summary(1).guide, " 12.3K");
  EXPECT_EQ(summary(1).guideWidth, 35);
}

TEST_F(StatusSummaryTest, MostUsedLimitPicksTheHigherUsedWindowOfBothProviders) {
  snapshot = snapshotWith(planUsing(62), planUsing(80));
  const StatusSummary left = summary(2, false);
  // The window is chosen by how much is used, also when the text shows what is left: 80 beats 62,
  // so the title is 20% and not the larger 38%.
  EXPECT_EQ(left.title, " 20%") << "Codex is the more used; 100 - 80 left";
  EXPECT_EQ(left.guide, "");
  EXPECT_EQ(left.tooltip, QStringList({QStringLiteral("12,345 tokens in the last 7 days"),
                                       QStringLiteral("Claude Code · 38% left · 3h 20m"),
                                       QStringLiteral("Codex · 20% left · 3h 20m")}));
  EXPECT_EQ(left.accessibleLabel,
            QStringLiteral("Brimwell, 12,345 tokens in the last 7 days, Claude Code · 38% left · "
                           "3h 20m, Codex · 20% left · 3h 20m"));

  const StatusSummary used = summary(2, true);
  EXPECT_EQ(used.title, " 80%");
  EXPECT_EQ(used.tooltip[1], QStringLiteral("Claude Code · 62% used · 3h 20m"));
  EXPECT_TRUE(width.asked.isEmpty()) << "only the token count mode measures";
}

TEST_F(StatusSummaryTest, NearlyFullWindowNeverReadsAsFullOrEmpty) {
  // Plain rounding would turn 99.5 used into 100% and the 0.5 left into 0%, so the title and the
  // tooltip line must carry the marks instead.
  snapshot = snapshotWith(planUsing(99.5), std::nullopt);
  EXPECT_EQ(summary(2, true).title, " >99%");
  EXPECT_EQ(summary(2, false).title, " <1%");
  EXPECT_EQ(summary(2, false).tooltip[1], QStringLiteral("Claude Code · <1% left · 3h 20m"));
}

TEST_F(StatusSummaryTest, MostUsedLimitWithoutCurrentWindowsHasNoText) {
  struct Case {
    const char* what;
    std::optional<Plan> claude;
    std::optional<Plan> codex;
  };
  // This window ended a minute before kNow, so its 90% is out of date and must not be shown.
  const Plan reset = planUsing(90, kNow.advanced(-60));
  const Case cases[] = {
      {"no plans", std::nullopt, std::nullopt},
      {"every window reset", reset, reset},
      {"a plan without windows", Plan{}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    snapshot = snapshotWith(c.claude, c.codex);
    const StatusSummary s = summary(2);
    EXPECT_EQ(s.title, "");
    EXPECT_EQ(s.tooltip[1], QStringLiteral("Claude Code · no data"));
    EXPECT_EQ(s.tooltip[2], QStringLiteral("Codex · no data"));
  }
}

TEST_F(StatusSummaryTest, ResetWindowsGiveNoDataWhileTheOtherProviderShows) {
  // The reset falls exactly on now, which already counts as over. If that window still counted,
  // its 95% would win and the title would read 5% instead of 90%.
  snapshot = snapshotWith(planUsing(95, kNow), planUsing(10));
  const StatusSummary s = summary(2);
  EXPECT_EQ(s.title, " 90%") << "Claude Code's window reset exactly now and no longer counts";
  EXPECT_EQ(s.tooltip[1], QStringLiteral("Claude Code · no data"));
  EXPECT_EQ(s.tooltip[2], QStringLiteral("Codex · 90% left · 3h 20m"));
}

TEST_F(StatusSummaryTest, IncompleteTotalsAreTheLastLineAndTheLastPartOfTheLabel) {
  // Either counter above zero is enough for the extra line, and both together still add just one,
  // so the tooltip has four lines in each case.
  for (auto [skipped, invalid] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{3, 2}}) {
    snapshot = snapshotWith(std::nullopt, std::nullopt);
    snapshot->skipped = skipped;
    snapshot->invalid = invalid;
    const StatusSummary s = summary(1);
    ASSERT_EQ(s.tooltip.size(), 4);
    EXPECT_EQ(s.tooltip.back(), "Totals may be incomplete.");
    EXPECT_TRUE(s.tooltipText().endsWith("\nCodex · no data\nTotals may be incomplete."));
    EXPECT_TRUE(s.accessibleLabel.endsWith(", Codex · no data, Totals may be incomplete."));
  }
  // A fresh snapshot is needed here, since the one from the loop still carries its counters.
  snapshot = snapshotWith(std::nullopt, std::nullopt);
  EXPECT_EQ(summary(1).tooltip.size(), 3) << "a complete snapshot has no such line";
}

TEST_F(StatusSummaryTest, IconOnlyAndUnknownModesHaveNoTextButTheFullTooltip) {
  snapshot = snapshotWith(planUsing(62), planUsing(80));
  // Numbers outside the known modes, negative ones included, act like 0: no title and no guide,
  // while the tooltip is still built from the plans.
  for (int bar : {0, 3, -1, 100}) {
    SCOPED_TRACE(bar);
    const StatusSummary s = summary(bar);
    EXPECT_EQ(s.title, "");
    EXPECT_EQ(s.guide, "");
    EXPECT_EQ(s.tooltip.size(), 3);
    EXPECT_EQ(s.tooltip[2], QStringLiteral("Codex · 20% left · 3h 20m"));
  }
  EXPECT_TRUE(width.asked.isEmpty());
}

// The moment announced is the first at which the title or the tooltip reads differently.
TEST_F(StatusSummaryTest, ChangesWhenAProviderLineOrTheTitleWould) {
  // Takes the reset as seconds from kNow, so the windows below can be read against the expected
  // change.
  const auto window = [](int64_t minutes, double used, double seconds,
                         std::optional<std::string> title = std::nullopt) {
    return *WindowLimit::make(minutes, used, kNow.advanced(seconds), std::move(title));
  };
  const auto plan = [](std::vector<WindowLimit> windows) {
    return Plan{std::nullopt, kNow, std::move(windows)};
  };
  struct Case {
    const char* what;
    std::optional<Snapshot> snapshot;
    std::optional<double> change;  // seconds from now
  };
  // The minutes left are rounded up: 12,030 seconds read as 3h 21m and become 3h 20m after 30.
  // With days shown, the text moves by whole hours: 192,630 seconds are 2 days, 5 hours and 30.5
  // minutes, and 1,890 seconds later 2 days, 4 hours and 59 minutes remain. The Opus window resets
  // after 900 seconds, but the more used window hides it, so that moment is not announced.
  const Case cases[] = {
      {"before the first refresh", std::nullopt, std::nullopt},
      {"no plans", snapshotWith(std::nullopt, std::nullopt), std::nullopt},
      {"every window reset", snapshotWith(planUsing(90, kNow.advanced(-60)), std::nullopt),
       std::nullopt},
      {"a reset shown in minutes", snapshotWith(plan({window(300, 40, 12'030)}), std::nullopt), 30},
      {"a reset shown in days", snapshotWith(std::nullopt, plan({window(10080, 40, 192'630)})),
       1'890},
      {"the sooner of both providers",
       snapshotWith(plan({window(10080, 40, 192'630)}), plan({window(300, 40, 12'045)})), 45},
      {"a window behind the one shown resets unseen",
       snapshotWith(plan({window(10080, 40, 192'630), window(300, 20, 900, "Opus")}), std::nullopt),
       1'890},
      {"the window shown resets",
       snapshotWith(plan({window(300, 40, 50), window(10080, 10, 192'630)}), std::nullopt), 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    snapshot = c.snapshot;
    const auto at = [&](Instant now) {
      // The zero width is enough because this mode measures nothing.
      const StatusSummary s = statusSummary(StatusInputs{.snapshot = snapshot,
                                                         .now = now,
                                                         .reports = reports,
                                                         .days = 7,
                                                         .bar = 2,
                                                         .used = false},
                                            [](const QString&) { return 0.0; });
      return s.title + '|' + s.tooltipText();
    };
    const auto moment = statusChanges(
        StatusInputs{.snapshot = snapshot, .now = kNow, .reports = reports, .days = 7, .bar = 2});
    // Fatal on failure, so the dereference of both optionals below happens with values in them.
    ASSERT_EQ(moment.has_value(), c.change.has_value());
    if (!moment) continue;
    EXPECT_DOUBLE_EQ(moment->seconds - kNow.seconds, *c.change);
    // One millisecond before the moment the text must still read as it does now, and at the moment
    // itself it must differ. A moment announced too late fails the first check and one announced
    // too early fails the second.
    EXPECT_EQ(at(moment->advanced(-0.001)), at(kNow));
    EXPECT_NE(at(*moment), at(kNow));
  }
}

using StatusSummaryOfStoreTest = testing::StoreFixture;

TEST_F(StatusSummaryOfStoreTest, ReadsTheStoresCurrentState) {
  // The two preferences match the bar and days written into the expected inputs below, so change
  // them together.
  usePreferences("[General]\nbar=1\nmenuRange=7\n");
  index.set({event(local(2025, 3, 4, 9), "claude-opus-4-5", Provider::claude,
                   Tokens(12'345, 0, 0, 0, 0, 0))},
            2);
  Store& store = makeStore();
  refreshAndSettle();
  // Takes the character count as the width, which is enough because both summaries compared below
  // are given the same function.
  const auto width = [](const QString& text) { return double(text.size()); };
  const StatusSummary s = statusSummary(store, width);
  EXPECT_EQ(s.title, " 12.3K");
  EXPECT_EQ(s.tooltip.front(), "12,345 tokens in the last 7 days");
  // The overload that takes a store must give the same whole summary as inputs gathered from its
  // accessors, so a field it read from elsewhere or left out could show up as a difference.
  EXPECT_EQ(s, statusSummary(StatusInputs{.snapshot = store.snapshot(),
                                          .now = store.now(),
                                          .reports = store.menuReports(),
                                          .days = 7,
                                          .bar = 1,
                                          .used = false},
                             width));
}

}  // namespace
}  // namespace brimwell
