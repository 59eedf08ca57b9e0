// The token summary and its small bar chart: counts, chips, bar heights and labels.
#include <QSignalSpy>

#include "app/menu/menu_tokens_presenter.h"
#include "app/menu/mini_bars_presenter.h"
#include "tests/app/kit/menu_fixture.h"

namespace brimwell {
namespace {

using testing::event;
using testing::local;

// Feeds events through a fake index and one store into the token summary and the bar chart, then
// checks the text, heights and paths they expose. The events are set first and a refresh brings
// them in. The summary follows the store's menu period, while the chart keeps a period of its own
// and reports whether the two match. The tests' today is March 4, 2025.
class MenuTokensTest : public testing::MenuFixture {
 protected:
  MenuTokensTest() {
    tokens.setStore(store.get());
    bars.setStore(store.get());
    check(tokens.chips());
    check(bars.bars());
  }

  QVariant chip(int row, const char* role) { return at(*tokens.chips(), row, role); }
  QVariant bar(int row, const char* role) { return at(*bars.bars(), row, role); }

  MenuTokensPresenter tokens;
  MiniBarsPresenter bars;
};

TEST_F(MenuTokensTest, CountsThePeriodAndEachProvider) {
  // The kinds of token are summed: 10,000 + 2,000 + 300 + 45 = 12,345, shortened to 12.3K. The
  // Codex event is two days old, so it stays out of today's count.
  index.set({event(local(2025, 3, 4, 9), "claude-opus-4-5", Provider::claude,
                   Tokens(10'000, 2'000, 300, 0, 45, 0)),
             event(local(2025, 3, 2, 9), "gpt-5", Provider::codex, Tokens(100, 0, 0, 0, 0, 0))},
            1);
  QSignalSpy amount(&tokens, &MenuTokensPresenter::amountChanged);
  QSignalSpy label(&tokens, &MenuTokensPresenter::accessibleLabelChanged);
  refreshAndSettle();
  EXPECT_EQ(tokens.amount(), "12.3K");
  EXPECT_EQ(tokens.accessibleLabel(), "12,345 tokens today");
  EXPECT_EQ(amount.count(), 1);
  EXPECT_EQ(label.count(), 1);
  EXPECT_EQ(chip(0, "name"), "Claude Code");
  EXPECT_EQ(chip(0, "amount"), "12.3K");
  EXPECT_EQ(chip(0, "accessibleLabel"), "Claude Code, 12,345 tokens today");
  EXPECT_EQ(chip(0, "toolTip"), "Claude Code \u00B7 12,345 tokens today");
  EXPECT_EQ(chip(1, "amount"), "0");

  // The events are already loaded, so the new period is counted without another refresh. The week
  // takes in the 100 Codex tokens of March 2: 12,445, or 12.4K.
  store->setMenuPeriod(MenuPeriod::week);
  EXPECT_EQ(tokens.amount(), "12.4K");
  EXPECT_EQ(tokens.accessibleLabel(), "12,445 tokens in the last 7 days");
  EXPECT_EQ(chip(1, "accessibleLabel"), "Codex, 100 tokens in the last 7 days");
}

// A view off screen recomputes nothing until it is shown again, and then shows what it would
// have shown all along.
TEST_F(MenuTokensTest, OffScreenItCatchesUpOnlyWhenShown) {
  index.set({event(local(2025, 3, 4, 9), "claude-opus-4-5", Provider::claude,
                   Tokens(10'000, 2'000, 300, 0, 45, 0))},
            1);
  // Hidden before the refresh, the summary must pass over both the new data and the change of
  // period, keep its starting 0 and send no signal.
  tokens.setShown(false);
  QSignalSpy amount(&tokens, &MenuTokensPresenter::amountChanged);
  refreshAndSettle();
  store->setMenuPeriod(MenuPeriod::week);
  EXPECT_EQ(tokens.amount(), "0");
  EXPECT_EQ(amount.count(), 0);
  tokens.setShown(true);
  EXPECT_EQ(tokens.amount(), "12.3K");
  EXPECT_EQ(tokens.accessibleLabel(), "12,345 tokens in the last 7 days");
  EXPECT_EQ(amount.count(), 1);
  tokens.setShown(false);
  tokens.setShown(true);
  EXPECT_EQ(amount.count(), 1) << "nothing changed meanwhile";
}

TEST_F(MenuTokensTest, EmptyPeriodShowsZeroAndStubs) {
  refreshAndSettle();
  EXPECT_EQ(tokens.amount(), "0");
  EXPECT_EQ(chip(0, "amount"), "0");
  EXPECT_EQ(chip(1, "amount"), "0");
  ASSERT_EQ(bars.bars()->rowCount(), 24);
  for (int i = 0; i < 24; ++i) {
    EXPECT_EQ(bar(i, "claudeHeight").toDouble(), 0);
    EXPECT_TRUE(bar(i, "stub").toBool()) << "bar " << i;
  }
  EXPECT_TRUE(bars.claudePath().isEmpty());
  EXPECT_TRUE(bars.codexPath().isEmpty());
  // An M starts a new subpath in the path data, so counting them counts the shapes drawn.
  EXPECT_EQ(bars.stubPath().count(QLatin1Char('M')), 24) << "a stub under every hour";
}

TEST_F(MenuTokensTest, TallestBarFillsTheHeightAndTinyShareKeepsOnePoint) {
  // The hour from 9 holds both providers and, with 10,001 tokens, sets the scale for a height of
  // 36. The single Codex token would get 1 / 10,001 * 36 = 0.0036 and is raised to 1; Claude Code
  // gives up that point and gets 35.
  index.set({event(local(2025, 3, 4, 9), "claude-opus-4-5", Provider::claude,
                   Tokens(10'000, 0, 0, 0, 0, 0)),
             event(local(2025, 3, 4, 9, 30), "gpt-5", Provider::codex, Tokens(1, 0, 0, 0, 0, 0)),
             event(local(2025, 3, 4, 11), "claude-opus-4-5", Provider::claude,
                   Tokens(5'000, 0, 0, 0, 0, 0))},
            1);
  refreshAndSettle();
  EXPECT_EQ(bar(9, "codexHeight").toDouble(), 1) << "raised from 0.0036 to one point";
  EXPECT_DOUBLE_EQ(bar(9, "claudeHeight").toDouble(), 35) << "the stack stays within the box";
  // The scale is the tallest stack, 10,001, and not Claude Code's own largest hour, 10,000. The
  // result is just under 18, and the exact comparison tells the two apart.
  EXPECT_DOUBLE_EQ(bar(11, "claudeHeight").toDouble(), 5'000.0 / 10'001 * 36);
  EXPECT_EQ(bar(11, "codexHeight").toDouble(), 0);
  EXPECT_FALSE(bar(11, "stub").toBool());
  EXPECT_EQ(bars.claudePath().count(QLatin1Char('M')), 2) << "two hours with Claude Code";
  EXPECT_EQ(bars.codexPath().count(QLatin1Char('M')), 1);
  EXPECT_EQ(bars.stubPath().count(QLatin1Char('M')), 22);
}

TEST_F(MenuTokensTest, BarWidthsShareTheBoxWithTheGapsOfThePeriod) {
  refreshAndSettle();
  struct Case {
    int period;
    double spacing, width;
  };
  // A period of n bars leaves n - 1 gaps in a width of 120. The week gives (120 - 24) / 7, about
  // 13.7, and 30 days give (120 - 58) / 30, about 2.07.
  for (const Case c : {Case{1, 2, (120 - 23 * 2) / 24.0}, Case{7, 4, (120 - 6 * 4) / 7.0},
                       Case{30, 2, (120 - 29 * 2) / 30.0}}) {
    SCOPED_TRACE(c.period);
    QSignalSpy geometry(&bars, &MiniBarsPresenter::geometryChanged);
    bars.setPeriod(c.period);
    EXPECT_EQ(bars.spacing(), c.spacing);
    EXPECT_DOUBLE_EQ(bars.barWidth(), c.width);
    EXPECT_DOUBLE_EQ(bar(1, "barX").toDouble(), c.width + c.spacing);
    // The chart starts out on period 1, so the first case changes nothing and need not signal.
    if (c.period != 1) {
      EXPECT_GE(geometry.count(), 1);
    }
  }
}

TEST_F(MenuTokensTest, BarLabelsFollowThePeriod) {
  index.set({event(local(2025, 3, 4, 15))}, 1);
  refreshAndSettle();
  EXPECT_EQ(bars.accessibleName(), "Today\u2019s tokens by hour");
  EXPECT_EQ(bar(15, "accessibleLabel"), "3 PM");
  EXPECT_EQ(bar(15, "accessibleValue"), "150 tokens");

  QSignalSpy toolTip(&bars, &MiniBarsPresenter::toolTipChanged);
  // Distance between the left edges of neighbouring bars, about 3.08 + 2 = 5.08. Bar 15 spans
  // roughly 76.25 to 79.33, so offsets 1 and 2 lie on it, while 16 * pitch - 1, about 80.33, falls
  // in the gap.
  const double pitch = bars.barWidth() + bars.spacing();
  bars.hover(15 * pitch + 1);
  EXPECT_EQ(bars.toolTip(), "3 PM \u00B7 150 tokens");
  bars.hover(15 * pitch + 2);
  EXPECT_EQ(toolTip.count(), 1) << "still the same bar";
  bars.hover(16 * pitch - 1);
  EXPECT_TRUE(bars.toolTip().isEmpty()) << "in the gap between two bars";
  bars.hover(15 * pitch + 1);
  bars.leave();
  EXPECT_TRUE(bars.toolTip().isEmpty());

  // The 30 days include today: 26 from February 3 to 28, and 4 in March.
  bars.setPeriod(30);
  EXPECT_EQ(bars.accessibleName(), "Daily tokens in the last 30 days");
  ASSERT_EQ(bars.bars()->rowCount(), 30);
  EXPECT_EQ(bar(0, "accessibleLabel"), "Feb 3");
  EXPECT_EQ(bar(29, "accessibleLabel"), "Mar 4");
}

TEST_F(MenuTokensTest, EachChartKnowsWhetherItIsTheMenuPeriod) {
  MiniBarsPresenter week;
  week.setPeriod(7);
  week.setStore(store.get());
  QSignalSpy current(&week, &MiniBarsPresenter::currentChanged);
  EXPECT_TRUE(bars.current());
  EXPECT_FALSE(week.current());
  store->setMenuPeriod(MenuPeriod::week);
  EXPECT_FALSE(bars.current());
  EXPECT_TRUE(week.current());
  EXPECT_EQ(current.count(), 1);
}

}  // namespace
}  // namespace brimwell
