// The model list: order, shares and percentages, the expanded row and when it collapses.
#include <QSignalSpy>

#include "app/dashboard/model_list_presenter.h"
#include "app/dashboard/model_order.h"
#include "tests/app/dashboard/dashboard_fixture.h"

namespace brimwell {
namespace {

using testing::event;
using testing::local;

// Puts all the tokens in the first count, so the total equals the argument. Tests for an unpriced
// model pass the same number as `unknown` and leave the dollars at zero.
Totals withTokens(int64_t tokens, double dollars = 0, int64_t unknown = 0) {
  Totals t;
  t.tokens = Tokens(tokens, 0, 0, 0, 0, 0);
  t.dollars = dollars;
  t.unknown = unknown;
  t.requests = 1;
  return t;
}

std::vector<std::string> names(const std::vector<ModelEntry>& entries) {
  std::vector<std::string> result;
  for (const ModelEntry& entry : entries) result.push_back(entry.id.name);
  return result;
}

// Three models tie at 300 tokens, so their names decide. 'B' is byte 66 and 'a' is 97, so "Beta"
// comes before "alpha", which a case-blind comparison would turn round.
TEST(ModelOrderTest, TokensThenNames) {
  Report report;
  report.models[{"zeta", Provider::claude}] = withTokens(300);
  report.models[{"alpha", Provider::codex}] = withTokens(300);
  report.models[{"big", Provider::claude}] = withTokens(500);
  report.models[{"Beta", Provider::claude}] = withTokens(300);
  EXPECT_EQ(names(orderedModels(report, false)),
            (std::vector<std::string>{"big", "Beta", "alpha", "zeta"}))
      << "plain byte order puts capitals first";
}

// Models without dollars fall through to the token count and then the name. "free" has no unknown
// tokens, yet it gets no place ahead of the unpriced ones: 700 tokens beat its 50, and it passes
// "unpriced-small" by name alone.
TEST(ModelOrderTest, CostThenTokensThenNames) {
  Report report;
  report.models[{"cheap", Provider::claude}] = withTokens(9000, 0.5);
  report.models[{"dear", Provider::codex}] = withTokens(100, 4);
  report.models[{"unpriced-small", Provider::claude}] = withTokens(50, 0, 50);
  report.models[{"unpriced-big", Provider::codex}] = withTokens(700, 0, 700);
  report.models[{"free", Provider::claude}] = withTokens(50, 0);
  EXPECT_EQ(names(orderedModels(report, true)),
            (std::vector<std::string>{"dear", "cheap", "unpriced-big", "free", "unpriced-small"}));
  EXPECT_EQ(names(orderedModels(report, false)),
            (std::vector<std::string>{"cheap", "unpriced-big", "dear", "free", "unpriced-small"}));
}

// Tokens and name both tie here, so the sort has to leave equal entries as the map lists them. The
// expected order is read from the map itself, so the test doesn't depend on how providers compare.
TEST(ModelOrderTest, OneNameUnderBothProvidersKeepsTheMapOrder) {
  Report report;
  report.models[{"same", Provider::claude}] = withTokens(10);
  report.models[{"same", Provider::codex}] = withTokens(10);
  std::vector<Provider> enumerated;
  for (const auto& [id, totals] : report.models) enumerated.push_back(id.provider);
  const std::vector<ModelEntry> ordered = orderedModels(report, false);
  ASSERT_EQ(ordered.size(), 2u);
  EXPECT_EQ(ordered[0].id.provider, enumerated[0]);
  EXPECT_EQ(ordered[1].id.provider, enumerated[1]);
}

TEST(ModelOrderTest, Shares) {
  const Totals period = withTokens(1000, 10);
  const std::vector<ModelEntry> one{{{"m", Provider::claude}, withTokens(250, 1)}};
  EXPECT_DOUBLE_EQ(modelShares(one, period, false)[0], 0.25);
  EXPECT_DOUBLE_EQ(modelShares(one, period, true)[0], 0.1);
  const std::vector<ModelEntry> none{{{"m", Provider::claude}, withTokens(0)}};
  EXPECT_EQ(modelShares(none, withTokens(0), false)[0], 0) << "no tokens at all";
  const std::vector<ModelEntry> unpriced{{{"m", Provider::claude}, withTokens(5, 0)}};
  EXPECT_EQ(modelShares(unpriced, withTokens(5, 0), true)[0], 0) << "no dollars at all";
}

class ModelListPresenterTest : public testing::DashboardFixture {
 protected:
  ModelListPresenterTest() {
    presenter.setStore(store.get());
    check(presenter.rows());
  }

  // This week: opus 500 tokens, sol and haiku 300 each; gpt-5 (no price) 400, on Monday.
  void publishWeek() {
    // The week's tokens add up to 1500, the base of the percentages below. Haiku and sol tie on
    // purpose, to bring the names into play. The February event lies outside the week but inside
    // the month, which gives the month one more model.
    publish({
        event(local(2025, 3, 3, 9), "claude-opus-4-5", Provider::claude, tokens(500)),
        event(local(2025, 3, 3, 10), "gpt-6.2-sol", Provider::codex, tokens(300)),
        event(local(2025, 3, 3, 11), "claude-haiku-5-5", Provider::claude, tokens(300)),
        event(local(2025, 3, 3, 12), "gpt-5", Provider::codex, tokens(400)),
        event(local(2025, 2, 10, 12), "claude-sonnet-5-5", Provider::claude, tokens(100)),
    });
  }

  QVariant row(int index, const char* role) { return at(*presenter.rows(), index, role); }
  // Reads one role down the whole list as text. QVariant turns a bool into "true" or "false", so
  // flags are compared as strings too.
  QStringList column(const char* role) {
    QStringList values;
    for (int i = 0; i < presenter.rows()->rowCount(); ++i) values << row(i, role).toString();
    return values;
  }

  ModelListPresenter presenter;
};

TEST_F(ModelListPresenterTest, RowsInTokenOrder) {
  QSignalSpy list(&presenter, &ModelListPresenter::listChanged);
  EXPECT_TRUE(presenter.empty());
  publishWeek();
  // Four models arrive in one publication and are announced once.
  EXPECT_EQ(list.count(), 1);
  EXPECT_FALSE(presenter.empty());
  EXPECT_EQ(presenter.count(), "4");
  // Haiku and sol both have 300 tokens; "claude-" sorts before "gpt-".
  EXPECT_EQ(column("model"),
            (QStringList{"claude-opus-4-5", "gpt-5", "claude-haiku-5-5", "gpt-6.2-sol"}));
  EXPECT_EQ(column("name"),
            (QStringList{"Opus 4.5", "GPT\u20115", "Haiku 5.5", "GPT\u20116.2 Sol"}))
      << "model names as the interface writes them";
  // Of 1500 tokens, 500 is 33.3%, 400 is 26.7% and 300 is 20%, each rounded to a whole percent.
  // The share below stays unrounded.
  EXPECT_EQ(column("percent"), (QStringList{"33%", "27%", "20%", "20%"}));
  EXPECT_DOUBLE_EQ(row(0, "share").toDouble(), 500.0 / 1500);
  EXPECT_EQ(column("tokens"), (QStringList{"500", "400", "300", "300"}));
  EXPECT_EQ(row(1, "cost"), "Unpriced");
  EXPECT_EQ(row(0, "provider").toInt(), qml::ProviderEnum::Claude);
  EXPECT_EQ(row(3, "provider").toInt(), qml::ProviderEnum::Codex);
  EXPECT_EQ(column("ruleBelow"), (QStringList{"true", "true", "true", "false"}));
  // The cost is read back from the row rather than written here, so a change of prices doesn't
  // break the check of the spoken label.
  const QString cost = row(0, "cost").toString();
  EXPECT_EQ(row(0, "accessibleLabel"),
            "Claude Code, Opus 4.5, 500 tokens, " + cost + " API estimate");
  EXPECT_EQ(row(0, "accessibleDescription"), "Collapsed. Show token breakdown");
}

TEST_F(ModelListPresenterTest, CostOrderPutsUnpricedModelsLastWithADash) {
  publishWeek();
  QSignalSpy order(&presenter, &ModelListPresenter::byCostChanged);
  presenter.setByCost(true);
  EXPECT_EQ(order.count(), 1);
  EXPECT_TRUE(presenter.byCost());
  EXPECT_FALSE(presenter.byTokens());
  EXPECT_EQ(column("model").last(), "gpt-5");
  EXPECT_EQ(row(3, "percent"), "\u2014");
  for (int i = 0; i < 3; ++i) EXPECT_NE(row(i, "percent"), "\u2014");
  // The sum runs over all four rows, the unpriced one included. It has no dollars to add, so the
  // three priced models must make up the whole.
  double shares = 0;
  for (int i = 0; i < 4; ++i) shares += row(i, "share").toDouble();
  EXPECT_NEAR(shares, 1, 1e-9) << "shares of the dollars";
  // Setting the order it already has must not signal again.
  presenter.setByCost(true);
  EXPECT_EQ(order.count(), 1);
}

// Neither model has dollars, so the 40 tokens of gpt-5 put it first. A dash stands for a cost that
// isn't known, while the model with no tokens costs a real 0%. The shares must not divide by the
// period's zero dollars.
TEST_F(ModelListPresenterTest, PeriodWithoutDollarsInCostOrder) {
  publish({event(local(2025, 3, 3, 9), "claude-opus-4-5", Provider::claude, tokens(0)),
           event(local(2025, 3, 3, 10), "gpt-5", Provider::codex, tokens(40))});
  presenter.setByCost(true);
  EXPECT_EQ(column("model"), (QStringList{"gpt-5", "claude-opus-4-5"}));
  EXPECT_EQ(column("percent"), (QStringList{"\u2014", "0%"}));
  EXPECT_EQ(row(1, "share").toDouble(), 0) << "an empty meter";
}

// The only row is also the last one, so no rule is drawn below it.
TEST_F(ModelListPresenterTest, TheOnlyModelHasAllOfIt) {
  publish({event(local(2025, 3, 3, 9), "claude-opus-4-5", Provider::claude, tokens(12'345))});
  EXPECT_EQ(column("percent"), QStringList{"100%"});
  EXPECT_EQ(row(0, "ruleBelow").toBool(), false);
}

TEST_F(ModelListPresenterTest, OneRowExpandsAndRevealsItself) {
  publishWeek();
  QSignalSpy detail(&presenter, &ModelListPresenter::detailChanged);
  QSignalSpy reveal(&presenter, &ModelListPresenter::reveal);
  // Row 2 is haiku, after opus with 500 tokens and gpt-5 with 400.
  presenter.toggle(2);
  ASSERT_TRUE(presenter.detail());
  EXPECT_EQ(presenter.detail()->name, "claude-haiku-5-5");
  EXPECT_EQ(column("expanded"), (QStringList{"false", "false", "true", "false"}));
  EXPECT_EQ(row(2, "accessibleDescription"), "Expanded. Hide token breakdown");
  ASSERT_EQ(reveal.count(), 1);
  // The signal names the model by name and provider, because one name can occur under both
  // providers. A row number would go out of date when the order changes.
  EXPECT_EQ(reveal[0][0].toString(), "claude-haiku-5-5");
  EXPECT_EQ(reveal[0][1].toInt(), qml::ProviderEnum::Claude);
  // The role hands over a QObject pointer in a QVariant. The assertion stops the test before a
  // null pointer is used in the next check.
  auto* breakdown = row(2, "breakdown").value<QObject*>();
  ASSERT_NE(breakdown, nullptr);
  EXPECT_EQ(qobject_cast<TotalsBreakdown*>(breakdown)->table()->total(), "300");

  presenter.toggle(0);
  EXPECT_EQ(column("expanded"), (QStringList{"true", "false", "false", "false"}))
      << "expanding one collapses the other";
  EXPECT_EQ(reveal.count(), 2);
  presenter.toggle(0);
  EXPECT_FALSE(presenter.detail());
  EXPECT_EQ(reveal.count(), 2) << "collapsing reveals nothing";
  // Three signals: row 2 expands, row 0 takes its place, row 0 collapses. Moving from one row to
  // another is a single change. Row 9 doesn't exist, so toggling it does nothing.
  EXPECT_EQ(detail.count(), 3);
  presenter.toggle(9);
  EXPECT_EQ(detail.count(), 3);
}

TEST_F(ModelListPresenterTest, ExpandedRowFollowsItsModel) {
  publishWeek();
  presenter.toggle(3);  // GPT-6.2 Sol
  // Both spies start after the toggle, so they count only what the later changes cause.
  QSignalSpy detail(&presenter, &ModelListPresenter::detailChanged);
  QSignalSpy reveal(&presenter, &ModelListPresenter::reveal);
  // The new order can move the row, so the expansion has to be tied to the model and not to the
  // row's number.
  presenter.setByCost(true);
  EXPECT_EQ(presenter.detail()->name, "gpt-6.2-sol") << "kept across a change of order";
  refreshAndSettle();
  EXPECT_EQ(presenter.detail()->name, "gpt-6.2-sol") << "and across a refresh";
  store->select(Provider::claude);
  EXPECT_FALSE(presenter.detail()) << "a Codex model under the Claude Code filter";
  // The one signal is the collapse under the filter; the change of order and the refresh kept the
  // same model and announced nothing. Clearing the filter brings the model back but doesn't expand
  // it again.
  EXPECT_EQ(detail.count(), 1);
  store->clearFilter();
  EXPECT_FALSE(presenter.detail());
  EXPECT_EQ(reveal.count(), 0);
}

TEST_F(ModelListPresenterTest, PeriodWithoutTheExpandedModelCollapsesIt) {
  publishWeek();
  store->setPeriod(Period::month);
  // With 100 tokens, the February model is the last of the month's five rows. Back in the week it
  // has no row, so its detail has to go.
  presenter.toggle(presenter.rows()->rowCount() - 1);
  EXPECT_EQ(presenter.detail()->name, "claude-sonnet-5-5");
  store->setPeriod(Period::week);
  EXPECT_FALSE(presenter.detail());
  store->setPeriod(Period::month);
  EXPECT_FALSE(presenter.detail()) << "it stays collapsed";
}

TEST_F(ModelListPresenterTest, ExplanationIsTheViewsOwn) {
  QSignalSpy explanation(&presenter, &ModelListPresenter::explanationChanged);
  presenter.setExplanation(true);
  presenter.setExplanation(true);
  presenter.setExplanation(false);
  // The repeated true is no change, so three calls give two signals.
  EXPECT_EQ(explanation.count(), 2);
}

}  // namespace
}  // namespace brimwell
