// Shares, response counts, token tables and breakdowns of totals.
#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "app/dashboard/measure_text.h"
#include "app/dashboard/share_text.h"
#include "app/dashboard/token_table_model.h"
#include "app/dashboard/totals_breakdown.h"
#include "tests/app/kit/menu_fixture.h"

namespace brimwell {
namespace {

// The defaults describe one fully priced response; unknown is the number of tokens without a
// price.
Totals totals(Tokens tokens, double dollars = 0, int64_t unknown = 0, int64_t requests = 1) {
  Totals t;
  t.tokens = tokens;
  t.dollars = dollars;
  t.unknown = unknown;
  t.requests = requests;
  return t;
}

// Zero and one are exact and stand alone; anything between that would round to either is shown as
// "<1%" or ">99%", so a small share never looks absent and a large one never looks complete.
TEST(ShareTextTest, ModelRowPercentage) {
  const Totals priced = totals(Tokens(100, 0, 0, 0, 0, 0), 1.5);
  // All 100 tokens lack a price, so a share by cost means nothing and gives a dash, while the
  // share by tokens is still shown.
  const Totals unpriced = totals(Tokens(100, 0, 0, 0, 0, 0), 0, 100);
  struct Case {
    double share;
    bool byCost;
    const Totals* model;
    const char* text;
  };
  // 0.425 is the halfway case: 42.5 percent comes out as 42, not 43.
  const Case cases[] = {
      {0.004, false, &priced, "<1%"}, {0.996, false, &priced, ">99%"},
      {1.0, false, &priced, "100%"},  {0.0, false, &priced, "0%"},
      {0.425, false, &priced, "42%"}, {0.01, false, &priced, "1%"},
      {0.99, false, &priced, "99%"},  {0.0, true, &unpriced, "\u2014"},
      {0.3, false, &unpriced, "30%"}, {0.0, true, &priced, "0%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(modelShareText(c.share, c.byCost, *c.model), c.text)
        << c.share << (c.byCost ? " by cost" : " by tokens");
  }
  // Only 40 of the 100 tokens lack a price, so the dollars known still give a share.
  const Totals partly = totals(Tokens(100, 0, 0, 0, 0, 0), 0.5, 40);
  EXPECT_EQ(modelShareText(0.2, true, partly), "20%") << "a partly priced model has a share";
}

// Takes the part and the whole as counts, with the same limits as the model rows: 4 of 1,000 is
// 0.4 percent and shows as "<1%". A whole of zero gives "0%" and not a division by zero.
TEST(ShareTextTest, TokenTablePercentage) {
  EXPECT_EQ(tableShareText(4, 1000), "<1%");
  EXPECT_EQ(tableShareText(996, 1000), ">99%");
  EXPECT_EQ(tableShareText(1000, 1000), "100%");
  EXPECT_EQ(tableShareText(425, 1000), "42%");
  EXPECT_EQ(tableShareText(0, 1000), "0%");
  EXPECT_EQ(tableShareText(0, 0), "0%") << "an empty table";
}

TEST(ShareTextTest, CacheShareOfThePrompt) {
  struct Case {
    int64_t read, input;
    std::optional<std::string> text;
  };
  // One decimal, so the limits are a tenth of a percent: 5 of 10,000 is 0.05 percent, shown as
  // "<0.1%", and 1,234 is 12.34, shown as "12.3%". Without any prompt there is no share at all,
  // which differs from "0%".
  const Case cases[] = {
      {0, 10'000, "0%"},       {5, 9'995, "<0.1%"},     {9'995, 5, ">99.9%"}, {10'000, 0, "100%"},
      {3'750, 6'250, "37.5%"}, {1'234, 8'766, "12.3%"}, {0, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.read << " read of " << c.read + c.input);
    // The output is not part of the prompt.
    EXPECT_EQ(cacheShareText(Tokens(c.input, c.read, 0, 0, 500, 0)), c.text);
  }
  // 8,000 of 1,000 + 8,000 + 500 + 500, with both kinds of cache write in the divisor.
  EXPECT_EQ(cacheShareText(Tokens(1000, 8000, 500, 500, 0, 0)), "80%")
      << "cache writes count as prompt";
}

TEST(ShareTextTest, Responses) {
  EXPECT_EQ(responsesText(1), "1 response");
  EXPECT_EQ(responsesText(0), "0 responses");
  EXPECT_EQ(responsesText(2), "2 responses");
  EXPECT_EQ(responsesText(1234), "1,234 responses");
}

TEST(MeasureTextTest, TokensOrCost) {
  // 12,000 input and 345 output make 12,345; the 300 reasoning tokens are already part of the
  // output and would be counted twice if added.
  const Totals t = totals(Tokens(12'000, 0, 0, 0, 345, 300), 12.5);
  EXPECT_EQ(measureValue(t, false), "12.3K");
  EXPECT_EQ(spokenMeasure(t, false), "12,345 tokens") << "reasoning is inside output";
  EXPECT_EQ(measureValue(t, true), "$12.50");
  EXPECT_EQ(spokenMeasure(t, true), "$12.50 API estimate");
  const Totals big = totals(Tokens(1, 0, 0, 0, 0, 0), 2'500'000);
  EXPECT_EQ(measureValue(big, true), "$2.5M") << "compact in the headline";
  EXPECT_EQ(spokenMeasure(big, true), "$2,500,000.00 API estimate");
  // The 40 tokens without a price make the dollars a lower bound, marked by the sign in front.
  const Totals partly = totals(Tokens(100, 0, 0, 0, 0, 0), 3.5, 40);
  EXPECT_EQ(measureValue(partly, true), "\u2265 $3.50");
}

class TokenTableTest : public ::testing::Test {
 protected:
  // The model tester watches the table through every change and aborts the run when a signal or
  // index breaks the rules of Qt item models.
  TokenTableTest() : tester(&table, QAbstractItemModelTester::FailureReportingMode::Fatal) {}

  QStringList column(const char* role) {
    QStringList values;
    for (int i = 0; i < table.rowCount(); ++i) values << table.value(i, role).toString();
    return values;
  }

  // Must be declared before the tester, which takes its address on construction and is destroyed
  // first.
  TokenTableModel table;
  QAbstractItemModelTester tester;
};

TEST_F(TokenTableTest, FiveRowsADividerAndTheTotal) {
  QSignalSpy changed(&table, &TokenTableModel::changed);
  // With no long cache writes their row is left out, so four rows remain. The total isn't one of
  // them and is read through its own methods.
  table.setTokens(Tokens(1000, 6000, 500, 0, 2500, 0));
  EXPECT_EQ(column("title"),
            (QStringList{"Uncached input", "Cache reads", "Short cache writes", "Output"}));
  EXPECT_EQ(column("value"), (QStringList{"1,000", "6,000", "500", "2,500"}));
  EXPECT_EQ(column("share"), (QStringList{"10%", "60%", "5%", "25%"}));
  EXPECT_FALSE(table.reasoningShown());
  EXPECT_EQ(table.total(), "10,000");
  EXPECT_EQ(table.totalShare(), "100%");
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(TokenTableTest, LongWritesAndReasoningOnlyWhenThereAreAny) {
  // Adds up to 2,004 without the reasoning, so 1,000 is 49.9 percent and shows as "50%", and the 4
  // long writes show as "<1%".
  table.setTokens(Tokens(1000, 0, 0, 4, 1000, 120));
  EXPECT_EQ(column("title"), (QStringList{"Uncached input", "Cache reads", "Short cache writes",
                                          "Long cache writes", "Output"}));
  EXPECT_EQ(column("share"), (QStringList{"50%", "0%", "0%", "<1%", "50%"}));
  EXPECT_TRUE(table.reasoningShown()) << "Includes reasoning";
  EXPECT_EQ(table.reasoning(), "120");

  QSignalSpy changed(&table, &TokenTableModel::changed);
  // Clearing the tokens removes the long-write row again but keeps the other four, with zeros.
  table.setTokens({});
  EXPECT_EQ(table.rowCount(), 4);
  EXPECT_FALSE(table.reasoningShown());
  EXPECT_EQ(table.total(), "0");
  EXPECT_EQ(table.totalShare(), "0%") << "an empty table";
  EXPECT_EQ(changed.count(), 1);
  table.setTokens({});
  EXPECT_EQ(changed.count(), 1) << "no signal without a change";
}

TEST_F(TokenTableTest, RowsCopyAsTabSeparatedLines) {
  table.setTokens(Tokens(1000, 6000, 500, 0, 2500, 0));
  // The index just past the last row stands for the total line when copying, so valid indexes run
  // from 0 to rowCount inclusive.
  const int total = table.rowCount();
  struct Case {
    int first, last;
    const char* text;
  };
  // The ends may come in either order, so 1 to 0 copies rows 0 and 1. Indexes outside the range
  // are pulled to the nearest end: -3 becomes 0, and anything beyond the total becomes the total.
  const Case cases[] = {
      {3, 3, "Output\t2,500\t25%"},
      {1, 0, "Uncached input\t1,000\t10%\nCache reads\t6,000\t60%"},
      {total, total, "Total tokens\t10,000\t100%"},
      {0, total,
       "Uncached input\t1,000\t10%\nCache reads\t6,000\t60%\nShort cache writes\t500\t5%\n"
       "Output\t2,500\t25%\nTotal tokens\t10,000\t100%"},
      {-3, 0, "Uncached input\t1,000\t10%"},
      {total + 4, total + 9, "Total tokens\t10,000\t100%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.rowsText(c.first, c.last), QString::fromUtf8(c.text))
        << c.first << ".." << c.last;
  }
}

TEST(TotalsBreakdownTest, ResponsesCacheEstimateAndCoverage) {
  TotalsBreakdown breakdown;
  QSignalSpy changed(&breakdown, &TotalsBreakdown::changed);
  EXPECT_EQ(breakdown.responses(), "0 responses");
  EXPECT_FALSE(breakdown.cacheShown()) << "no input at all";
  EXPECT_TRUE(breakdown.cacheSentence().isEmpty());
  EXPECT_FALSE(breakdown.coverageShown());

  // The cache share is 3,750 of 10,000 input tokens; the 100 output tokens count only in the
  // table's total of 10,100.
  breakdown.setTotals(totals(Tokens(6250, 3750, 0, 0, 100, 0), 1.5, 0, 1234));
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(breakdown.responses(), "1,234 responses");
  EXPECT_EQ(breakdown.requests(), "1,234");
  EXPECT_TRUE(breakdown.cacheShown());
  EXPECT_EQ(breakdown.cacheShare(), "37.5%");
  EXPECT_EQ(breakdown.cacheSentence(), "37.5% of input came from cache.");
  EXPECT_EQ(breakdown.estimate(), "$1.50");
  EXPECT_FALSE(breakdown.coverageShown()) << "everything priced";
  EXPECT_EQ(breakdown.table()->total(), "10,100");

  // The 1,234 unpriced tokens have two effects together: the estimate becomes a lower bound, and
  // the coverage note appears with their number.
  breakdown.setTotals(totals(Tokens(5000, 0, 0, 0, 0, 0), 2, 1234, 1));
  EXPECT_EQ(breakdown.responses(), "1 response");
  EXPECT_EQ(breakdown.estimate(), "\u2265 $2.00");
  EXPECT_TRUE(breakdown.coverageShown());
  EXPECT_EQ(breakdown.coverage(), "Pricing unavailable for 1,234 tokens.");
  EXPECT_EQ(changed.count(), 2);
}

}  // namespace
}  // namespace brimwell
