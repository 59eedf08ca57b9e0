// The quick menu: before the first refresh, the warning, the provider rows and their details.
#include <QSignalSpy>

#include "app/menu/quick_menu_presenter.h"
#include "tests/app/kit/menu_fixture.h"

namespace brimwell {
namespace {

using testing::local;
using testing::window;

// Sets limit data on the fixture, refreshes the store and reads the quick menu's rows back by role
// name, with Claude Code in row 0 and Codex in row 1. New plans show only after a refresh, so
// setPlans comes before refreshAndSettle. Which row is open is changed through the presenter's
// toggle, while the menu period and the request for preferences end up in the store, where the
// tests look for them.
class QuickMenuPresenterTest : public testing::MenuFixture {
 protected:
  QuickMenuPresenterTest() {
    presenter.setStore(store.get());
    check(presenter.rows());
  }

  QVariant row(int index, const char* role) { return at(*presenter.rows(), index, role); }
  QStringList details(int index) { return row(index, "detailLines").toStringList(); }

  QuickMenuPresenter presenter;
};

TEST_F(QuickMenuPresenterTest, BeforeTheFirstRefreshShowsProgressOnly) {
  EXPECT_FALSE(presenter.hasSnapshot());
  EXPECT_TRUE(presenter.updatedTime().isEmpty());
  EXPECT_TRUE(presenter.updatedAccessibleLabel().isEmpty());
  EXPECT_FALSE(presenter.incomplete());

  QSignalSpy snapshot(&presenter, &QuickMenuPresenter::snapshotChanged);
  QSignalSpy progress(&presenter, &QuickMenuPresenter::progressChanged);
  QSignalSpy refreshing(&presenter, &QuickMenuPresenter::refreshChanged);
  // The index is closed before the refresh starts so that the run can be watched part way, at
  // progress 0.5. It has to be opened again before settling, or the refresh could not finish.
  index.setProgressSteps({0.5});
  index.close();
  store->refresh(false);
  EXPECT_FALSE(presenter.refreshEnabled()) << "no second refresh while one runs";
  EXPECT_TRUE(QTest::qWaitFor([&] { return presenter.progress() == 0.5; }, 5000));
  EXPECT_GE(progress.count(), 1);
  index.open();
  settle();

  EXPECT_TRUE(presenter.hasSnapshot());
  EXPECT_TRUE(presenter.refreshEnabled());
  EXPECT_EQ(snapshot.count(), 1);
  // One change when the refresh starts and one when it ends.
  EXPECT_EQ(refreshing.count(), 2);
  EXPECT_EQ(presenter.updatedTime(), "3:00 PM");
  EXPECT_EQ(presenter.updatedAccessibleLabel(), "Updated at 3:00 PM");
}

TEST_F(QuickMenuPresenterTest, TimeOfTheRefreshAndItsTooltip) {
  setPlans({});
  refreshAndSettle();
  EXPECT_EQ(presenter.updatedTime(), "3:00 PM");
  EXPECT_EQ(presenter.updatedToolTip(), "Local usage refreshed Mar 4 at 3:00 PM");
}

TEST_F(QuickMenuPresenterTest, WarnsWhenFilesWereSkippedOrLinesInvalid) {
  struct Case {
    int64_t skipped, invalid;
    bool warned;
  };
  // Either count alone is enough for the warning, so each is tried with the other at zero.
  for (const Case c : {Case{0, 0, false}, Case{0, 1, true}, Case{2, 0, true}}) {
    SCOPED_TRACE(::testing::Message() << c.skipped << " skipped, " << c.invalid << " invalid");
    setPlans({}, c.skipped, c.invalid);
    refreshAndSettle();
    EXPECT_EQ(presenter.incomplete(), c.warned);
  }
}

TEST_F(QuickMenuPresenterTest, RowsWithoutCurrentLimits) {
  ProviderMap<Plan> plans;
  // Codex has a plan whose only window has already reset, while Claude Code has no plan at all.
  // The two rows must tell these cases apart, in the message and in the advice shown when opened.
  plans.set(Provider::codex, plan({window(300, 40, now(), -1)}));  // reset a second ago
  setPlans(plans);
  refreshAndSettle();

  EXPECT_EQ(presenter.rows()->rowCount(), 2);
  EXPECT_EQ(row(0, "name"), "Claude Code");
  EXPECT_FALSE(row(0, "hasLimit").toBool());
  EXPECT_EQ(row(0, "message"), "No current limit data");
  EXPECT_EQ(row(1, "name"), "Codex");
  EXPECT_EQ(row(1, "message"), "Limit data expired");

  presenter.toggle(0);
  EXPECT_EQ(details(0), QStringList{"Run /usage in Claude Code, then refresh Brimwell."});
  EXPECT_FALSE(row(0, "hasPlan").toBool()) << "no Last reported line without a plan";
  presenter.toggle(1);
  EXPECT_EQ(details(1), QStringList{"Refresh Brimwell after your next Codex response."});
  EXPECT_TRUE(row(1, "hasPlan").toBool());
  EXPECT_EQ(row(1, "lastReported"), "Last reported Mar 4 at 2:59 PM");
}

TEST_F(QuickMenuPresenterTest, FirstLimitShownAsUsedOrLeft) {
  struct Case {
    double used;
    bool showUsed;
    const char* value;
    double fraction;
  };
  // The text and the fraction follow the same choice of used or left: 30 used gives 70% left and
  // 0.70. Use beyond the limit is held at the ends, so 120 reads 0% left or 100% used. Close to
  // the ends the text avoids claiming a plain 0% or 100%, while the fraction stays exact: 0.4
  // reads <1% with 0.004.
  const Case cases[] = {
      {30, false, "70% left", 0.70},  {30, true, "30% used", 0.30},
      {120, false, "0% left", 0.0},   {120, true, "100% used", 1.0},
      {0.4, true, "<1% used", 0.004}, {99.5, true, ">99% used", 0.995},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.used << (c.showUsed ? " used" : " left"));
    ProviderMap<Plan> plans;
    // The window is 300 minutes long, labelled 5 hours, and resets in 12,000 seconds, shown as 3h
    // 20m.
    plans.set(Provider::claude, plan({window(300, c.used, now(), 3 * 3600 + 20 * 60)}));
    setPlans(plans);
    store->setUsed(c.showUsed);
    refreshAndSettle();
    EXPECT_TRUE(row(0, "hasLimit").toBool());
    EXPECT_EQ(row(0, "value"), c.value);
    EXPECT_DOUBLE_EQ(row(0, "fraction").toDouble(), c.fraction);
    EXPECT_EQ(row(0, "limitLabel"), "5 hours");
    EXPECT_EQ(row(0, "resets"), "Resets in 3h 20m");
  }
}

TEST_F(QuickMenuPresenterTest, StaleAfterMoreThanTwoHoursOrWhenDatedAhead) {
  struct Case {
    double age;
    bool stale;
    const char* label;
    const char* resets;
  };
  // Ages are in seconds, and both bounds still count as fresh: exactly two hours old, or dated
  // exactly ten minutes ahead. One second further is stale. The label is filled in even for fresh
  // data, so only the stale flag says whether it applies. Data that is merely old keeps its
  // countdown; data dated too far ahead loses it.
  const Case cases[] = {
      {7200, false, "Limit data is over two hours old", "Resets in 10m"},
      {7201, true, "Limit data is over two hours old", "Resets in 10m"},
      {-600, false, "Limit data is over two hours old", "Resets in 10m"},
      {-601, true, "Limit data is dated in the future", "Dated in the future"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    ProviderMap<Plan> plans;
    plans.set(Provider::claude, plan({window(300, 10, now(), 600)}, c.age));
    setPlans(plans);
    refreshAndSettle();
    EXPECT_EQ(row(0, "stale").toBool(), c.stale);
    EXPECT_EQ(row(0, "staleLabel"), c.label);
    EXPECT_EQ(row(0, "resets"), c.resets);
  }
}

TEST_F(QuickMenuPresenterTest, ExpandedRowListsEveryFurtherWindow) {
  ProviderMap<Plan> plans;
  // The first window is 60% used, so 40% is left, and it resets an hour after 3:00 PM. The second
  // is 10,080 minutes long, which is seven days, and resets two days from now.
  plans.set(Provider::claude,
            plan({window(300, 60, now(), 3600), window(10080, 55, now(), 2 * 86400)}));
  setPlans(plans);
  refreshAndSettle();
  EXPECT_EQ(row(0, "value"), "40% left") << "the collapsed row describes the first window";

  QSignalSpy changed(presenter.rows(), &QAbstractItemModel::dataChanged);
  presenter.toggle(0);
  // No other row was open, so a single change is announced.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_TRUE(row(0, "expanded").toBool());
  EXPECT_EQ(row(0, "chevron"), "chevron.up");
  // The first window gives only its reset time here, since the row itself already shows its value.
  // The further window needs its name, value and reset time on one line.
  EXPECT_EQ(details(0), (QStringList{"Resets Mar 4 at 4:00 PM",
                                     "Weekly \u00B7 45% left \u00B7 Mar 6, 3:00 PM"}));
  EXPECT_EQ(row(0, "lastReported"), "Last reported Mar 4 at 2:59 PM");
  EXPECT_EQ(row(0, "accessibleDescription"), "Expanded. Hide subscription details");
  EXPECT_EQ(row(1, "accessibleDescription"), "Collapsed. Show subscription details");
}

TEST_F(QuickMenuPresenterTest, OneRowExpandedAtATime) {
  // Reads both flags together, so that a toggle's effect on the other row shows too.
  const auto expanded = [&] {
    return std::pair{row(0, "expanded").toBool(), row(1, "expanded").toBool()};
  };
  EXPECT_EQ(expanded(), std::pair(false, false));
  presenter.toggle(0);
  EXPECT_EQ(expanded(), std::pair(true, false));
  presenter.toggle(1);
  EXPECT_EQ(expanded(), std::pair(false, true)) << "opening Codex closes Claude Code";
  presenter.toggle(1);
  EXPECT_EQ(expanded(), std::pair(false, false));
  // There are only two rows, and an index outside them must leave their state alone.
  presenter.toggle(7);
  EXPECT_EQ(expanded(), std::pair(false, false));
}

TEST_F(QuickMenuPresenterTest, PeriodSwitcherMapsDayCountsToMenuPeriods) {
  QSignalSpy period(&presenter, &QuickMenuPresenter::periodChanged);
  EXPECT_EQ(presenter.period(), 1);
  presenter.selectPeriod(30);
  EXPECT_EQ(store->menuPeriod(), MenuPeriod::month);
  EXPECT_EQ(presenter.period(), 30);
  presenter.selectPeriod(7);
  EXPECT_EQ(store->menuPeriod(), MenuPeriod::week);
  presenter.selectPeriod(90);
  EXPECT_EQ(store->menuPeriod(), MenuPeriod::week) << "not a menu period";
  // The switches to 30 and to 7 signal once each; the refused 90 does not signal.
  EXPECT_EQ(period.count(), 2);
}

TEST_F(QuickMenuPresenterTest, FooterActionsGoThroughTheStore) {
  int shown = 0;
  QObject::connect(store.get(), &Store::windowRequested, [&] { ++shown; });
  presenter.openDashboard(false);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(store->showPreferences());
  // Asking for the preferences also requests the window, so the count rises again.
  presenter.openDashboard(true);
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(store->showPreferences());
}

}  // namespace
}  // namespace brimwell
