// The activity section: headline, chips, the hovered bucket, the controls and the contents.
#include <QSignalSpy>

#include "app/dashboard/activity_presenter.h"
#include "app/state/number_text.h"
#include "tests/app/dashboard/dashboard_fixture.h"

namespace brimwell {
namespace {

using testing::event;
using testing::local;

// Tuesday, March 4, 2025, 3 PM; the week runs from Wednesday, February 26.
class ActivityPresenterTest : public testing::DashboardFixture {
 protected:
  // The plot is given a fixed size because the hover tests pass positions in points; changing the
  // width or height here means changing those positions too.
  ActivityPresenterTest() {
    presenter.setStore(store.get());
    presenter.plot()->setPlotWidth(700);  // a column of 100 points per day of the week
    presenter.plot()->setPlotHeight(150);
    check(presenter.chips());
    check(presenter.plot()->bars());
    check(presenter.plot()->ticks());
    check(presenter.plot()->labels());
    check(presenter.breakdown()->table());
  }

  // 26,734 tokens in the week: Claude Code 21,234, Codex 5,500; Friday the 28th has 1,734.
  void publishWeek() {
    // Counted from Wednesday, February 26, the events fall in columns 2, 5 and 6: Friday the 28th,
    // Monday the 3rd and Tuesday the 4th. Column 2 is the only one with both providers, 1,234 and
    // 500 tokens, which is why the hover test reads it.
    publish({
        event(local(2025, 2, 28, 10), "claude-opus-4-5", Provider::claude, tokens(1000, 234)),
        event(local(2025, 2, 28, 11), "gpt-6.2-sol", Provider::codex, tokens(500)),
        event(local(2025, 3, 3, 9), "claude-opus-4-5", Provider::claude, tokens(20'000)),
        event(local(2025, 3, 4, 12), "gpt-6.2-sol", Provider::codex, tokens(5000)),
    });
  }

  // These three read one cell by row and role name, so a test can check what a delegate would show
  // without any view.
  QVariant chip(int row, const char* role) { return at(*presenter.chips(), row, role); }
  QVariant bar(int row, const char* role) { return at(*presenter.plot()->bars(), row, role); }
  QVariant label(int row, const char* role) { return at(*presenter.plot()->labels(), row, role); }
  // Points at the middle of a column, for example x = 250 and y = 75 for index 2. The index is a
  // day only while the week is shown; with 30 columns the same position lands in another bucket.
  void hoverDay(int index) { presenter.plot()->hoverAt(index * 100 + 50, 75); }

  ActivityPresenter presenter;
};

TEST_F(ActivityPresenterTest, HeadlineInTokensOrCost) {
  publishWeek();
  EXPECT_TRUE(presenter.showsChart());
  EXPECT_EQ(presenter.headline().value, "26.7K");
  EXPECT_EQ(presenter.headline().unit, "tokens");
  EXPECT_EQ(presenter.headline().accessibleLabel, "26,734 tokens");
  EXPECT_EQ(presenter.headline().accessibleHint, "Show estimated API cost");
  EXPECT_EQ(presenter.headline().toolTip,
            "26,734 tokens\nSwitch between tokens and estimated API cost");

  // Created after the publish, so it counts only what the toggle causes.
  QSignalSpy headline(&presenter, &ActivityPresenter::headlineChanged);
  presenter.toggleCost();
  EXPECT_TRUE(store->cost());
  EXPECT_EQ(headline.count(), 1);
  // The expected amount is taken from the store's own report, so this test checks the wiring and
  // the wording and doesn't depend on the prices themselves.
  const QString dollars = QString::fromStdString(usd(store->selectedReport().total.dollars));
  EXPECT_EQ(presenter.headline().value, dollars);
  EXPECT_EQ(presenter.headline().unit, "API estimate");
  EXPECT_EQ(presenter.headline().accessibleLabel, dollars + " API estimate");
  EXPECT_EQ(presenter.headline().accessibleHint, "Show tokens");
  EXPECT_EQ(presenter.plot()->valueName(), "Estimated API cost");
  // A second toggle goes back to tokens, so the action is its own inverse.
  presenter.toggleCost();
  EXPECT_FALSE(store->cost());
}

TEST_F(ActivityPresenterTest, ChipsDescribeEachProvider) {
  publishWeek();
  // One row per provider, Claude Code first; the tests below rely on this order when they read row
  // 0 and row 1.
  ASSERT_EQ(presenter.chips()->rowCount(), 2);
  EXPECT_EQ(chip(0, "name"), "Claude Code");
  EXPECT_EQ(chip(0, "value"), "21.2K");
  EXPECT_TRUE(chip(0, "valueShown").toBool());
  EXPECT_EQ(chip(0, "labelOpacity").toDouble(), 1.0);
  EXPECT_EQ(chip(0, "accessibleLabel"), "Claude Code, 21,234 tokens");
  // Without a filter neither provider is singled out: the value is shown at full opacity, and the
  // tooltip offers to narrow the view.
  EXPECT_FALSE(chip(0, "selected").toBool());
  EXPECT_EQ(chip(0, "toolTip"), "Show only Claude Code");
  EXPECT_EQ(chip(1, "value"), "5.5K");
  EXPECT_EQ(chip(1, "toolTip"), "Show only Codex");
  EXPECT_FALSE(presenter.controls().filtered);
}

TEST_F(ActivityPresenterTest, CodexFilterDimsTheClaudeChip) {
  publishWeek();
  // The check below asks for at least one signal, not exactly one, so several updates for a single
  // filter change are allowed.
  QSignalSpy controls(&presenter, &ActivityPresenter::controlsChanged);
  // The filter lives in the store and the presenter only asks for the change; the chips, the
  // headline and the clear button must all follow from it.
  presenter.toggleProvider(qml::ProviderEnum::Codex);
  EXPECT_EQ(store->filter(), Provider::codex);
  EXPECT_TRUE(presenter.controls().filtered) << "the clear button shows";
  EXPECT_GE(controls.count(), 1);
  EXPECT_EQ(chip(0, "labelOpacity").toDouble(), 0.8);
  EXPECT_FALSE(chip(0, "valueShown").toBool());
  EXPECT_EQ(chip(0, "value"), "");
  EXPECT_EQ(chip(0, "accessibleLabel"), "Claude Code") << "the name alone when dimmed";
  EXPECT_EQ(chip(0, "toolTip"), "Show only Claude Code");
  EXPECT_TRUE(chip(1, "selected").toBool());
  EXPECT_EQ(chip(1, "labelOpacity").toDouble(), 1.0);
  EXPECT_EQ(chip(1, "value"), "5.5K");
  EXPECT_EQ(chip(1, "toolTip"), "Show both providers");
  EXPECT_EQ(presenter.headline().value, "5.5K") << "the report narrowed to Codex";

  // Walks through the filter's transitions: Codex again gives none, Claude selects Claude, Codex
  // then replaces it without passing through none, and clearing gives none.
  presenter.toggleProvider(qml::ProviderEnum::Codex);
  EXPECT_EQ(store->filter(), std::nullopt) << "the selected chip shows both again";
  presenter.toggleProvider(qml::ProviderEnum::Claude);
  EXPECT_EQ(store->filter(), Provider::claude);
  presenter.toggleProvider(qml::ProviderEnum::Codex);
  EXPECT_EQ(store->filter(), Provider::codex) << "another chip switches the filter";
  presenter.clearFilter();
  EXPECT_EQ(store->filter(), std::nullopt);
  EXPECT_FALSE(presenter.controls().filtered);
}

TEST_F(ActivityPresenterTest, HoveringTheThirdDayReadsItOut) {
  publishWeek();
  QSignalSpy hover(&presenter, &ActivityPresenter::hoverChanged);
  QSignalSpy headline(&presenter, &ActivityPresenter::headlineChanged);
  // The middle of column 2, Friday the 28th, which holds 1,234 + 500 = 1,734 tokens.
  hoverDay(2);
  EXPECT_EQ(presenter.hover(), 2);
  EXPECT_EQ(hover.count(), 1);
  EXPECT_EQ(headline.count(), 1);
  // One hovered column changes all seven: the others dim to 0.42 while the hovered bar keeps full
  // opacity, and only its label is emphasized.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(bar(i, "barOpacity").toDouble(), i == 2 ? 1.0 : 0.42) << "bar " << i;
    EXPECT_EQ(label(i, "emphasized").toBool(), i == 2) << "label " << i;
  }
  // The headline and chips switch from the week to the hovered bucket, so 26.7K becomes 1.73K and
  // Claude's 21.2K becomes 1.23K.
  EXPECT_EQ(presenter.headline().value, "1.73K");
  EXPECT_EQ(presenter.headline().accessibleLabel, "1,734 tokens");
  EXPECT_EQ(chip(0, "value"), "1.23K");
  EXPECT_EQ(chip(1, "value"), "500");
  EXPECT_TRUE(presenter.controls().pointShown());
  EXPECT_EQ(presenter.controls().pointDate, "Fri, Feb 28");

  // Within the same bar nothing changes; the pointer leaving restores the period.
  presenter.plot()->hoverAt(2 * 100 + 5, 10);
  // Both positions, x = 205 and x = 295, lie in the column from 200 to 300, and the height doesn't
  // matter inside the plot. The hover signal therefore stays at one.
  presenter.plot()->hoverAt(2 * 100 + 95, 140);
  EXPECT_EQ(hover.count(), 1);
  presenter.plot()->hoverEnded();
  EXPECT_EQ(presenter.hover(), -1);
  EXPECT_EQ(hover.count(), 2);
  EXPECT_EQ(presenter.headline().value, "26.7K");
  EXPECT_EQ(chip(0, "value"), "21.2K");
  EXPECT_FALSE(presenter.controls().pointShown());
  for (int i = 0; i < 7; ++i) EXPECT_EQ(bar(i, "barOpacity").toDouble(), 1.0);
}

TEST_F(ActivityPresenterTest, HoveredHourOfADay) {
  publishWeek();
  presenter.choosePeriod(1);
  // Half past twelve is the middle of the bar for 12 o'clock: 12.5 / 24 * 700 is about 364.6,
  // inside the column from 350 to about 379.2. That hour holds the 5,000 Codex tokens of March 4.
  presenter.plot()->hoverAt(12.5 / 24 * 700, 75);  // a day of 24 hours in 700 points
  EXPECT_EQ(presenter.controls().pointDate, "12:00 PM");
  EXPECT_EQ(presenter.headline().value, "5K");
}

TEST_F(ActivityPresenterTest, TheSwitcherShowsTheStoresPeriodAndChoosesOnlyPeriods) {
  EXPECT_EQ(presenter.periods(), (QList<int>{1, 7, 30, 90}));
  EXPECT_EQ(presenter.period(), 7);
  QSignalSpy period(&presenter, &ActivityPresenter::periodChanged);

  // Neither 14 nor 0 is in the list of periods, so the store keeps the week and no signal goes
  // out.
  presenter.choosePeriod(14);
  presenter.choosePeriod(0);
  EXPECT_EQ(store->period(), Period::week) << "numbers that name no period are ignored";
  EXPECT_EQ(period.count(), 0);

  presenter.choosePeriod(90);
  EXPECT_EQ(store->period(), Period::quarter);
  EXPECT_EQ(presenter.period(), 90);
  EXPECT_EQ(period.count(), 1);

  // The presenter follows the store even when the change doesn't come through choosePeriod, so the
  // switcher can't show a different period from the chart.
  store->setPeriod(Period::today);  // elsewhere, as the empty state's button does
  EXPECT_EQ(presenter.period(), 1);
  EXPECT_EQ(period.count(), 2);
}

TEST_F(ActivityPresenterTest, HoverGoesWithEveryChangeOfWhatIsShown) {
  publishWeek();
  // The cases run in order and leave their state behind: the cost toggle stays on until "Show
  // tokens" turns it off, and the 30 days stay until the next case sets the week. Reordering them
  // could turn a case into one that changes nothing.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"the cost toggle", [&] { presenter.toggleCost(); }},
      {"a chip", [&] { presenter.toggleProvider(qml::ProviderEnum::Claude); }},
      {"the clear button", [&] { presenter.clearFilter(); }},
      {"Show tokens", [&] { presenter.showTokens(); }},
      {"the period switcher", [&] { presenter.choosePeriod(30); }},
      {"another period's start", [&] { store->setPeriod(Period::week); }},
      {"a filter set elsewhere", [&] { store->select(Provider::codex); }},
      {"the pointer leaving", [&] { presenter.plot()->hoverEnded(); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    // Must come before the hover, since a filter change drops it. It also undoes the previous
    // case's filter, so selecting a provider is a real change each time.
    store->clearFilter();
    hoverDay(4);
    // Guards the check after the change, which would pass for nothing if no bucket had been
    // hovered.
    ASSERT_NE(presenter.hover(), -1);
    change();
    EXPECT_EQ(presenter.hover(), -1);
  }

  // The period is the week again by now, so index 4 is column 4, as the final check expects.
  store->clearFilter();
  hoverDay(4);
  refreshAndSettle();
  EXPECT_EQ(presenter.hover(), 4) << "a refresh of the same period keeps it";
}

TEST_F(ActivityPresenterTest, NoRequestsLeftClosesTheBreakdownAndDropsTheHover) {
  publishWeek();
  QSignalSpy composition(&presenter, &ActivityPresenter::compositionChanged);
  EXPECT_TRUE(presenter.controls().breakdownEnabled);
  // Opening the breakdown gives the first signal; the empty publish that closes it must give the
  // second.
  presenter.setComposition(true);
  hoverDay(6);
  EXPECT_EQ(composition.count(), 1);
  // With no requests left there is nothing to break down or point at, so the presenter resets both
  // states itself and disables the button.
  publish({});
  EXPECT_FALSE(presenter.composition());
  EXPECT_EQ(composition.count(), 2);
  EXPECT_EQ(presenter.hover(), -1);
  EXPECT_FALSE(presenter.controls().breakdownEnabled);
  EXPECT_TRUE(presenter.showsEmpty());
}

TEST_F(ActivityPresenterTest, PeriodDatesOnTheBreakdownButton) {
  publishWeek();
  // Seven days including today: three in February and four in March. The 90 days below work the
  // same way: 27 in December, 31, 28 and 4.
  EXPECT_EQ(presenter.controls().periodRange, "Feb 26 \u2013 Mar 4");
  presenter.choosePeriod(1);
  EXPECT_EQ(presenter.controls().periodRange, "March 4");
  presenter.choosePeriod(90);
  EXPECT_EQ(presenter.controls().periodRange, "Dec 5 \u2013 Mar 4");
  // All four events of the week also lie within the 90 days, so the breakdown holds the full
  // 26,734 tokens.
  EXPECT_EQ(presenter.breakdown()->responses(), "4 responses");
  EXPECT_EQ(presenter.breakdown()->table()->total(), "26,734");
}

TEST_F(ActivityPresenterTest, AllZeroPeriodDrawsAnEmptyChart) {
  // One response with zero tokens: the requests, not the tokens, decide between the chart and the
  // empty state.
  publish({event(local(2025, 3, 3, 9), "claude-opus-4-5", Provider::claude, tokens(0))});
  EXPECT_TRUE(presenter.showsChart()) << "a response, even without tokens";
  const PlotPresenter& plot = *presenter.plot();
  // Steps of 1 up to 4, the scale used when there is nothing to measure, so the axis still has
  // labels.
  EXPECT_EQ(plot.scale(), (YScale{1, 4}));
  EXPECT_EQ(plot.capsuleText(), "No usage recorded");
  EXPECT_TRUE(plot.capsuleShown());
  // Includes column 5, the day of the response: a bucket of zero tokens draws no bar and has an
  // empty path.
  for (int i = 0; i < 7; ++i) {
    EXPECT_FALSE(bar(i, "claudeShown").toBool());
    EXPECT_TRUE(bar(i, "claudePath").toString().isEmpty());
  }
}

TEST_F(ActivityPresenterTest, NothingPricedInCostMode) {
  // Neither model has a price here, so switching to cost leaves nothing to draw even though both
  // have tokens.
  publish({event(local(2025, 3, 3, 9), "mystery-model", Provider::claude, tokens(900)),
           event(local(2025, 3, 4, 9), "gpt-5", Provider::codex, tokens(100))});
  QSignalSpy content(&presenter, &ActivityPresenter::contentChanged);
  presenter.toggleCost();
  EXPECT_TRUE(presenter.showsNoPricing()) << "No pricing available for this selection";
  EXPECT_FALSE(presenter.showsChart());
  EXPECT_EQ(content.count(), 1);
  EXPECT_EQ(presenter.headline().value, "Unpriced");
  // Hovers while the chart is replaced by the pricing notice; going back to tokens must leave no
  // hover. The content signal counts only the two switches, not this.
  hoverDay(5);
  presenter.showTokens();
  EXPECT_FALSE(store->cost());
  EXPECT_EQ(presenter.hover(), -1);
  EXPECT_TRUE(presenter.showsChart());
  EXPECT_EQ(content.count(), 2);
}

TEST_F(ActivityPresenterTest, EmptyStatesWithoutData) {
  QSignalSpy empty(&presenter, &ActivityPresenter::emptyStateChanged);
  EXPECT_TRUE(presenter.showsEmpty()) << "before the first refresh";
  EXPECT_TRUE(presenter.empty().symbolShown);
  EXPECT_EQ(presenter.empty().title, "No local usage yet");
  EXPECT_EQ(presenter.empty().message,
            "Run a task in Claude Code or Codex on this computer, then refresh.");
  EXPECT_EQ(presenter.empty().button, "Refresh");
  EXPECT_TRUE(presenter.empty().buttonEnabled);

  // Holds the refresh back so that its running state can be seen. Without this it could finish
  // before the button is checked, and the test must open the index again before it can settle.
  index.close();
  presenter.runEmptyAction();
  EXPECT_TRUE(store->loading()) << "the button refreshes";
  EXPECT_FALSE(presenter.empty().buttonEnabled) << "not while a refresh runs";
  index.open();
  settle();
  EXPECT_TRUE(presenter.empty().buttonEnabled);

  // Again no events, but the result now reports a failed read, so the message asks to check the
  // sessions instead of running a task.
  publish({}, 2, 0);
  EXPECT_EQ(presenter.empty().title, "Couldn\u2019t read local usage");
  EXPECT_EQ(presenter.empty().message,
            "Check that your local sessions are available, then refresh.");
  // At least one change each for the button going off, coming back on, and the new wording.
  EXPECT_GE(empty.count(), 3);
}

TEST_F(ActivityPresenterTest, EmptyPeriodOfOneProvider) {
  publishWeek();
  store->select(Provider::codex);
  presenter.choosePeriod(1);
  // Claude was last used on March 3, so today is empty for it, while Codex has 5,000 tokens. That
  // is why the way out offered is to show both providers, after which the chart returns.
  store->select(Provider::claude);
  EXPECT_TRUE(presenter.showsEmpty());
  EXPECT_FALSE(presenter.empty().symbolShown);
  EXPECT_EQ(presenter.empty().title, "No Claude Code usage in this period");
  EXPECT_FALSE(presenter.empty().messageShown());
  EXPECT_EQ(presenter.empty().button, "Show both providers");
  presenter.runEmptyAction();
  EXPECT_EQ(store->filter(), std::nullopt);
  EXPECT_TRUE(presenter.showsChart());
}

TEST_F(ActivityPresenterTest, WiderPeriodToTheLastActivity) {
  struct Case {
    int daysAgo;
    const char* message;
    const char* button;  // empty: none
    std::optional<Period> period;
  };
  // Each case suggests the shortest period that reaches the last activity. Counted back from March
  // 4, 30 days start on February 3 and include February 12; 90 days start on December 5 and
  // include January 3. August 16 is beyond both, so there is a date but no button.
  const Case cases[] = {
      {20, "Last recorded activity on Feb 12, 2025.", "Show 30 days", Period::month},
      {60, "Last recorded activity on Jan 3, 2025.", "Show 90 days", Period::quarter},
      {200, "Last recorded activity on Aug 16, 2024.", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.daysAgo);
    // The button of the previous case widened the period, so each case has to start from the week
    // again.
    store->setPeriod(Period::week);
    // Whole days of 86,400 seconds back from noon: a change of daylight saving time moves this by
    // an hour, which still leaves it on the expected date.
    publish({event(local(2025, 3, 4, 12).advanced(-86400.0 * c.daysAgo)),
             event(local(2025, 3, 9, 12))});  // in the future: never the last activity
    EXPECT_TRUE(presenter.showsEmpty());
    EXPECT_EQ(presenter.empty().title, "No usage in this period");
    EXPECT_EQ(presenter.empty().message, c.message);
    // Tests the first character of the C string, so an empty button text means that no button is
    // expected.
    EXPECT_EQ(presenter.empty().buttonShown, *c.button != 0);
    EXPECT_EQ(presenter.empty().button, c.button);
    if (c.period) {
      presenter.runEmptyAction();
      EXPECT_EQ(store->period(), c.period);
      EXPECT_TRUE(presenter.showsChart());
    }
  }
}

TEST_F(ActivityPresenterTest, NoSuggestionWithoutPastActivity) {
  // The only event is five days ahead, so there is no last activity to name and no period to
  // offer.
  publish({event(local(2025, 3, 9, 12))});
  EXPECT_EQ(presenter.empty().title, "No usage in this period");
  EXPECT_FALSE(presenter.empty().messageShown());
  EXPECT_FALSE(presenter.empty().buttonShown);
}

TEST_F(ActivityPresenterTest, WithoutAStoreShowsTheEmptyState) {
  // Without a store the presenter must still give defaults: a zero headline and both chips.
  ActivityPresenter alone;
  EXPECT_TRUE(alone.showsEmpty());
  EXPECT_EQ(alone.headline().value, "0");
  EXPECT_EQ(alone.chips()->rowCount(), 2);
  // Nothing is checked after these two calls; the test passes if they return without a store to
  // act on.
  alone.toggleCost();
  alone.runEmptyAction();
}

}  // namespace
}  // namespace brimwell
