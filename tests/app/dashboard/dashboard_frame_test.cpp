// The dashboard around its sections: the compact layout, the warning, the alert, the buttons.
#include <QSignalSpy>

#include "app/dashboard/dashboard_presenter.h"
#include "app/dashboard/window_actions_presenter.h"
#include "tests/app/kit/menu_fixture.h"

namespace brimwell {
namespace {

using testing::event;
using testing::local;

// Both presenters watch the one store that the base fixture provides, so a refresh, a filter
// change or a failure set on the store reaches the frame and the buttons together. Tests change
// the store or the index, then read the presenters.
class DashboardFrameTest : public testing::MenuFixture {
 protected:
  // Nothing is refreshed here, so each test starts before the first load, without a snapshot.
  DashboardFrameTest() {
    frame.setStore(store.get());
    actions.setStore(store.get());
  }

  DashboardPresenter frame;
  WindowActionsPresenter actions;
};

TEST_F(DashboardFrameTest, LayoutFollowsTheVisibleHeight) {
  struct Case {
    double height;
    bool compact;
    double plot, top, bottom, quotas, activity, models;
  };
  // The plot takes 0.27 of the visible height, held between 161 and 340: 700 * 0.27 = 189 fits,
  // while 560 gives 151.2 and is raised. The compact paddings end at exactly 580, which is why
  // 579.9 has a row of its own.
  const Case cases[] = {
      {560, true, 161, 3, 12, 10, 12, 11},  // 151.2 raised to the minimum
      {579.9, true, 161, 3, 12, 10, 12, 11},
      {580, false, 161, 5, 16, 16, 15, 15},  // 156.6
      {700, false, 189, 5, 16, 16, 15, 15},
      {1400, false, 340, 5, 16, 16, 15, 15},  // 378 kept to the maximum
  };
  // One frame goes through all the rows, but each row has a new spy. The step from 560 to 579.9
  // alters no expected value and must still signal once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    QSignalSpy layout(&frame, &DashboardPresenter::layoutChanged);
    frame.setVisibleHeight(c.height);
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(frame.compact(), c.compact);
    EXPECT_DOUBLE_EQ(frame.plotHeight(), c.plot);
    EXPECT_EQ(frame.topPadding(), c.top);
    EXPECT_EQ(frame.bottomPadding(), c.bottom);
    EXPECT_EQ(frame.quotasPadding(), c.quotas);
    EXPECT_EQ(frame.activityPadding(), c.activity);
    EXPECT_EQ(frame.modelsPadding(), c.models);
  }
}

// The arguments are the scroll position, the view's height (400 throughout), and the top and
// bottom of the part to show. A part ending at 520 needs 520 - 400 = 120. One from 100 to 700
// can't fit, so its top wins over its bottom.
TEST(DashboardRevealTest, ScrollsAsLittleAsItCan) {
  struct Case {
    const char* what;
    double contentY, top, bottom, expected;
  };
  const Case cases[] = {
      {"already in view", 100, 150, 300, 100},
      {"below the view: its bottom at the bottom", 0, 450, 520, 120},
      {"above the view: its top at the top", 300, 120, 200, 120},
      {"taller than the view: its top at the top", 0, 100, 700, 100},
      {"partly below", 0, 380, 420, 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DashboardPresenter::scrollToReveal(c.contentY, 400, c.top, c.bottom), c.expected)
        << c.what;
  }
}

TEST_F(DashboardFrameTest, FirstLoadThenTheSections) {
  EXPECT_FALSE(frame.hasSnapshot());
  EXPECT_FALSE(frame.hasModels());
  EXPECT_EQ(actions.refreshToolTip(), "Refresh local usage (Ctrl+R)");
  QSignalSpy changed(&frame, &DashboardPresenter::changed);
  index.set({event(local(2025, 3, 4, 9))}, 1);
  refreshAndSettle();
  EXPECT_TRUE(frame.hasSnapshot());
  EXPECT_TRUE(frame.hasModels());
  EXPECT_GE(changed.count(), 1);
  EXPECT_EQ(actions.refreshToolTip(), "Refresh local usage (Ctrl+R)\nUpdated at 3:00 PM");

  // The filter acts on the loaded data at once; no refresh is needed before the list hides.
  store->select(Provider::codex);
  EXPECT_FALSE(frame.hasModels()) << "a period without models hides the list";
}

TEST_F(DashboardFrameTest, WarnsWithBothCounts) {
  struct Case {
    int64_t skipped, invalid;
    const char* warning;
  };
  const Case cases[] = {
      {0, 0, ""},
      {2, 0, "Totals may be incomplete. Skipped files: 2 \u00B7 Invalid records: 0"},
      {0, 1234, "Totals may be incomplete. Skipped files: 0 \u00B7 Invalid records: 1,234"},
  };
  for (const Case& c : cases) {
    setPlans({}, c.skipped, c.invalid);
    refreshAndSettle();
    // An empty expected text stands for complete totals, so the flag and the text are checked to
    // agree. One count above zero is enough, and both are then written out, zero included.
    EXPECT_EQ(frame.incomplete(), *c.warning != '\0');
    EXPECT_EQ(frame.warning(), c.warning);
  }
}

TEST_F(DashboardFrameTest, RebuildingShowsItsBarOverTheOldData) {
  refreshAndSettle();
  // A closed index holds the refresh unfinished, so the state in between can be checked before
  // settle() lets it end.
  index.close();
  store->refresh(true);
  EXPECT_TRUE(frame.rebuilding());
  EXPECT_TRUE(frame.hasSnapshot()) << "the old data stays visible";
  index.open();
  settle();
  EXPECT_FALSE(frame.rebuilding());
}

TEST_F(DashboardFrameTest, ExportFailureShowsUntilDismissed) {
  QSignalSpy changed(&frame, &DashboardPresenter::changed);
  store->setFailure("Couldn\u2019t save the file. Choose another folder and try again.");
  EXPECT_TRUE(frame.failed());
  EXPECT_EQ(frame.failure(), "Couldn\u2019t save the file. Choose another folder and try again.");
  frame.dismissFailure();
  EXPECT_FALSE(frame.failed());
  EXPECT_TRUE(store->failure().isEmpty());
  // One signal for the failure and one for its dismissal, which also clears the text in the store.
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(DashboardFrameTest, ButtonsFollowTheStore) {
  EXPECT_FALSE(actions.exportEnabled());
  EXPECT_EQ(actions.exportToolTip(), "No usage to export for this selection");
  index.set({event(local(2025, 3, 4, 9))}, 1);
  refreshAndSettle();
  EXPECT_TRUE(actions.exportEnabled());
  EXPECT_EQ(actions.exportToolTip(), "Export selected period as CSV (Ctrl+E)");

  // Created after the first load, so it counts only the second refresh: at least one change when
  // the button is disabled and one when it is enabled again.
  QSignalSpy changed(&actions, &WindowActionsPresenter::changed);
  index.close();
  actions.refresh();
  EXPECT_FALSE(actions.refreshEnabled()) << "disabled while loading";
  index.open();
  settle();
  EXPECT_TRUE(actions.refreshEnabled());
  EXPECT_GE(changed.count(), 2);

  actions.openSettings();
  EXPECT_TRUE(store->showPreferences());
}

}  // namespace
}  // namespace brimwell
