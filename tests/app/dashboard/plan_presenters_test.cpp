// The limits cards and their popovers: rings, plan lines, staleness, spoken values, windows.
#include <QSignalSpy>

#include "app/dashboard/plan_detail_presenter.h"
#include "app/dashboard/plan_summary_presenter.h"
#include "app/state/date_text.h"
#include "app/state/model_text.h"
#include "tests/app/kit/menu_fixture.h"

namespace brimwell {
namespace {

using testing::window;

// The card (summary) and its popover (detail) read the same store, so a test publishes one plan
// and checks that the two agree where they should and differ where they should. The fixture's
// clock stands at 3:00 PM on March 4, and the times in the expected texts are counted from there.
class PlanPresentersTest : public testing::MenuFixture {
 protected:
  PlanPresentersTest() {
    summary.setStore(store.get());
    detail.setStore(store.get());
    check(detail.windows());
  }

  // Replaces the plans of both providers, so Codex has none afterwards. The refresh is run to its
  // end, and the presenters can be read straight after the call.
  void useClaudePlan(Plan plan) {
    ProviderMap<Plan> plans;
    plans.set(Provider::claude, std::move(plan));
    setPlans(plans);
    refreshAndSettle();
  }

  QVariant windowAt(int row, const char* role) { return at(*detail.windows(), row, role); }

  PlanSummaryPresenter summary;
  PlanDetailPresenter detail;
};

// No refresh has run, so both presenters must have a text for every field without a plan to read.
// They start out on Claude Code, as the label and the hint show.
TEST_F(PlanPresentersTest, WithoutASnapshotEverythingSaysThereIsNoData) {
  EXPECT_FALSE(summary.hasLimit());
  EXPECT_EQ(summary.missing(), "No limit data");
  EXPECT_EQ(summary.firstLine(), "No limit data");
  EXPECT_EQ(summary.summary(), "No limit data");
  EXPECT_EQ(summary.accessibleLabel(), "Claude Code, subscription details");
  EXPECT_TRUE(detail.empty());
  EXPECT_FALSE(detail.hasPlan());
  EXPECT_TRUE(detail.hintShown());
  EXPECT_EQ(detail.hint(), "Run /usage in Claude Code, then refresh Brimwell.");
  EXPECT_EQ(detail.windows()->rowCount(), 0);
}

TEST_F(PlanPresentersTest, RingShowsTheShownShare) {
  struct Case {
    double used;
    bool showUsed;
    const char* percent;
    const char* unit;
    double fraction;
  };
  // The text never rounds to an end that isn't reached: 0.4 is "<1%" and 99.5 is ">99%". The
  // fraction keeps the exact share, 0.004 and 0.995. Use beyond the limit is held at the end, so
  // 120 used leaves 0% and not -20%.
  const Case cases[] = {
      {30, true, "30%", "used", 0.30},   {30, false, "70%", "left", 0.70},
      {0.4, true, "<1%", "used", 0.004}, {99.5, true, ">99%", "used", 0.995},
      {100, true, "100%", "used", 1.0},  {120, false, "0%", "left", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.used << " " << c.unit);
    store->setUsed(c.showUsed);
    useClaudePlan(plan({window(300, c.used, now(), 3600)}));
    EXPECT_TRUE(summary.hasLimit());
    EXPECT_EQ(summary.percent(), c.percent);
    EXPECT_EQ(summary.unit(), c.unit);
    EXPECT_DOUBLE_EQ(summary.fraction(), c.fraction);
    // The sweep is in degrees of a full circle: 30% used is 360 * 0.30 = 108.
    EXPECT_DOUBLE_EQ(summary.sweep(), 360 * c.fraction);
  }
  // The last case is still loaded: 120 used, with the card set to show what is left. The popover
  // caps it at 100%.
  EXPECT_EQ(windowAt(0, "used"), "100% used") << "the popover always says how much is used";
}

TEST_F(PlanPresentersTest, PopoverAlwaysSpeaksOfUsedShare) {
  store->setUsed(false);
  // The window is 300 minutes long, 30% used, and resets in 3600 seconds. The card turns 30 into
  // 70% left; the popover's text and its bar keep to 30 whatever the setting.
  useClaudePlan(plan({window(300, 30, now(), 3600)}));
  EXPECT_EQ(summary.summary(), "5 hours, 70% left, Resets in 1h");
  EXPECT_EQ(windowAt(0, "used"), "30% used");
  EXPECT_DOUBLE_EQ(windowAt(0, "fraction").toDouble(), 0.30);
}

TEST_F(PlanPresentersTest, NamedPlanWithThreeWindowsCountsTheOthers) {
  QSignalSpy changed(&summary, &PlanSummaryPresenter::changed);
  // The windows are given out of order on purpose. The 5-hour one leads because 25% is fuller than
  // the weekly 20%. The Opus window is fullest at 60% but has a title, so it comes last.
  useClaudePlan(plan({window(10080, 20, now(), 5 * 86400), window(300, 25, now(), 2 * 3600),
                      window(10080, 60, now(), 5 * 86400, "Opus")},
                     60, "Pro"));
  EXPECT_EQ(summary.planLine(), "Pro \u00B7 5 hours") << "untitled windows first, then fuller";
  // Three windows less the one on the card.
  EXPECT_EQ(summary.more(), "+2");
  EXPECT_TRUE(summary.hasMore());
  EXPECT_EQ(summary.resets(), "Resets in 2h");
  EXPECT_EQ(summary.summary(), "Pro, 5 hours, 75% left, Resets in 2h");
  // The whole update comes as one signal, not one for each property.
  EXPECT_EQ(changed.count(), 1);

  ASSERT_EQ(detail.windows()->rowCount(), 3);
  EXPECT_EQ(detail.planName(), "Pro");
  EXPECT_EQ(windowAt(0, "label"), "5 hours");
  EXPECT_EQ(windowAt(1, "label"), "Weekly");
  EXPECT_EQ(windowAt(2, "label"), "Opus");
  EXPECT_EQ(windowAt(0, "resetsIn"), "Resets in 2h");
  EXPECT_EQ(windowAt(0, "resetDate"), "Mar 4 at 5:00 PM");
  // The window lasts 5 hours and resets in 2, so (5 - 2) / 5 = 0.6.
  EXPECT_DOUBLE_EQ(windowAt(0, "marker").toDouble(), 0.6) << "3 of 5 hours have passed";
  EXPECT_FALSE(detail.empty());
  EXPECT_TRUE(detail.hasPlan());
  // The plan is 60 seconds old, which puts the report one minute before three.
  EXPECT_EQ(detail.source(), "Last reported by Claude Code\nMar 4 at 2:59 PM");
  EXPECT_FALSE(detail.hintShown());
}

TEST_F(PlanPresentersTest, StaleDataIsMarkedAndExplained) {
  // Exactly two hours still counts as fresh; one second more is stale. 7201 seconds before 3:00 PM
  // is 12:59:59, which is written as 12:59 PM. The fresh case must not end with that text.
  for (const auto& [age, stale] : {std::pair{7200.0, false}, std::pair{7201.0, true}}) {
    SCOPED_TRACE(age);
    useClaudePlan(plan({window(300, 30, now(), 3600)}, age));
    EXPECT_EQ(summary.stale(), stale);
    EXPECT_EQ(detail.hintShown(), stale);
    EXPECT_EQ(summary.summary().endsWith(", Last updated Mar 4 at 12:59 PM"), stale)
        << summary.summary().toStdString();
  }
}

TEST_F(PlanPresentersTest, DataStampedAheadOfTheClockIsStaleAndSaysSo) {
  struct Case {
    double age;  // negative: stamped after now
    bool stale;
    const char* resets;
  };
  // The window itself resets in an hour in every row. Once the stamp is more than 600 seconds
  // ahead, that countdown is replaced on the card and in the popover alike.
  const Case cases[] = {
      {-600, false, "Resets in 1h"},  // ten minutes is clock skew
      {-601, true, "Dated in the future"},
      {-366 * 86400.0, true, "Dated in the future"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    useClaudePlan(plan({window(300, 30, now(), 3600)}, c.age));
    EXPECT_EQ(summary.stale(), c.stale);
    EXPECT_EQ(summary.resets(), c.resets);
    EXPECT_EQ(windowAt(0, "resetsIn"), c.resets);
    EXPECT_EQ(detail.hintShown(), c.stale);
  }
  // The last case is still loaded, stamped 366 days ahead, on March 5 of the next year, so the
  // text has to include the year.
  EXPECT_EQ(detail.source(), "Last reported by Claude Code\n" +
                                 QString::fromStdString(formatted(now().advanced(366 * 86400.0),
                                                                  "MMM d, yyyy 'at' h:mm a")))
      << "a date of another year names it";
}

// The name mixes right-to-left letters with emoji joined by U+200D. The line opens with a
// left-to-right mark and has another after the ellipsis; without them the right-to-left text could
// pull the dot and "5 hours" out of place. Card, popover and spoken summary must all use the same
// cut name.
TEST_F(PlanPresentersTest, ALongPlanNameIsCutAndKeepsTheLineInOrder) {
  std::string name;
  for (int i = 0; i < 2000; ++i)
    name += "\u05E4\u05E8\u05D5 \U0001F468\u200D\U0001F469\u200D\U0001F467 ";
  useClaudePlan(plan({window(300, 30, now(), 3600)}, 60, name));
  const QString line = summary.planLine();
  EXPECT_TRUE(line.startsWith(QChar(0x200E))) << "a left-to-right line";
  EXPECT_TRUE(line.endsWith(QStringLiteral("\u2026\u200E \u00B7 5 hours"))) << line.toStdString();
  EXPECT_LT(line.size(), 120);
  EXPECT_EQ(detail.planName().toStdString(), planName(name));
  EXPECT_TRUE(summary.summary().startsWith(detail.planName() + ", "));
}

TEST_F(PlanPresentersTest, ExpiredPlanOffersTheHint) {
  // The window reset one second ago, so it no longer counts as a limit and the popover has no
  // rows. The plan itself is still known.
  useClaudePlan(plan({window(300, 30, now(), -1)}));
  EXPECT_FALSE(summary.hasLimit());
  EXPECT_EQ(summary.missing(), "Limit data expired");
  EXPECT_EQ(summary.summary(), "Limit data expired");
  EXPECT_TRUE(detail.empty());
  EXPECT_TRUE(detail.hasPlan()) << "the Last reported by label stays";
  EXPECT_TRUE(detail.hintShown());
}

TEST_F(PlanPresentersTest, FollowsTheProviderItIsGiven) {
  ProviderMap<Plan> plans;
  plans.set(Provider::codex, plan({window(10080, 10, now(), 86400)}));
  setPlans(plans);
  refreshAndSettle();
  EXPECT_FALSE(summary.hasLimit());
  QSignalSpy provider(&summary, &PlanSummaryPresenter::providerChanged);
  // Changing the provider is enough to show the other plan from the snapshot already loaded; no
  // refresh follows.
  summary.setProvider(Provider::codex);
  detail.setProvider(Provider::codex);
  EXPECT_EQ(provider.count(), 1);
  EXPECT_EQ(summary.name(), "Codex");
  EXPECT_TRUE(summary.hasLimit());
  EXPECT_EQ(summary.planLine(), "Weekly");
  EXPECT_EQ(detail.hint(), "Refresh Brimwell after your next Codex response.");
}

}  // namespace
}  // namespace brimwell
