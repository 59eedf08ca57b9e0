// Token counts, dollar amounts and cost texts.
#include "app/state/number_text.h"

#include <gtest/gtest.h>

namespace brimwell {
namespace {

TEST(NumberTextTest, PreciseGroupsThousands) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},          {999, "999"},           {1000, "1,000"},
      {-1500, "-1,500"}, {1234567, "1,234,567"}, {INT64_MAX, "9,223,372,036,854,775,807"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(precise(value), text) << value;
}

TEST(NumberTextTest, NumberDropsTrailingZerosAndRoundsHalfToEven) {
  // 2.5, 1.25 and 0.125 are exact in binary, so they are true ties and go to the even digit: 2,
  // 1.2 and 0.12. 9.999 rounds to 10.00 and then loses its zeros.
  const std::tuple<double, int, const char*> cases[] = {
      {2.5, 0, "2"}, {3.5, 0, "4"},          {1.25, 1, "1.2"},   {1.35, 1, "1.4"}, {1.5, 2, "1.5"},
      {2.0, 2, "2"}, {1234.5, 1, "1,234.5"}, {0.125, 2, "0.12"}, {9.999, 2, "10"},
  };
  for (const auto& [value, digits, text] : cases) {
    EXPECT_EQ(number(value, digits), text) << value << " with " << digits;
  }
}

TEST(NumberTextTest, AmountPicksTheUnitByStrictThresholds) {
  // The unit changes where rounding would otherwise give 1000 of the smaller one: 999,949 is
  // 999.9K, but 999,950 would round to 1000K and so reads 1M. Scaled values below ten get up to
  // two decimals and larger ones up to one. Negative counts are grouped but not scaled, and T is
  // the largest unit, so big values keep their thousands separators.
  const std::pair<int64_t, const char*> cases[] = {
      {999, "999"},
      {1000, "1K"},
      {1234, "1.23K"},
      {9999, "10K"},
      {12'345, "12.3K"},
      {999'949, "999.9K"},
      {999'950, "1M"},
      {1'500'000, "1.5M"},
      {999'949'999, "999.9M"},
      {999'950'000, "1B"},
      {1'000'000'000'000, "1T"},
      {-1500, "-1,500"},
      {0, "0"},
      {INT64_MAX, "9,223,372T"},
  };
  for (const auto& [count, text] : cases) EXPECT_EQ(amount(count), text) << count;
}

TEST(NumberTextTest, UsdShowsCentsAndMarksSubCentAmounts) {
  // Exactly zero is shown as $0.00, while a positive amount below a cent gets the mark even at
  // 0.005, where rounding might suggest a full cent.
  const std::pair<double, const char*> cases[] = {
      {0, "$0.00"},     {0.004, "<$0.01"},       {0.005, "<$0.01"}, {0.01, "$0.01"},
      {12.5, "$12.50"}, {1234.567, "$1,234.57"}, {-3.1, "$-3.10"},
  };
  for (const auto& [dollars, text] : cases) EXPECT_EQ(usd(dollars), text) << dollars;
}

Totals totals(int64_t input, double dollars, int64_t unknown) {
  Totals sum;
  sum.tokens.input = input;
  sum.dollars = dollars;
  sum.unknown = unknown;
  sum.requests = 1;
  return sum;
}

TEST(NumberTextTest, PriceTextFollowsThePartialPricingRules) {
  struct Case {
    const char* what;
    Totals totals;
    bool compact;
    const char* text;
  };
  // When unknown equals the 500 input tokens nothing is priced. With 200 of 500 unknown the known
  // sum is a lower bound, hence the sign before $3.50, but under a cent it gives way to Partial.
  // The compact form starts at a million dollars, so 999,999.99 is still written out.
  const Case cases[] = {
      {"all unpriced", totals(500, 0, 500), false, "Unpriced"},
      {"unpriced part, priced under a cent", totals(500, 0.004, 200), false, "Partial"},
      {"unpriced part", totals(500, 3.5, 200), false, "\u2265 $3.50"},
      {"fully priced, compact", totals(500, 2'500'000, 0), true, "$2.5M"},
      {"fully priced, full", totals(500, 2'500'000, 0), false, "$2,500,000.00"},
      {"compact below a million", totals(500, 999'999.99, 0), true, "$999,999.99"},
      {"empty", Totals{}, false, "$0.00"},
      {"fully priced under a cent", totals(500, 0.004, 0), false, "<$0.01"},
      {"unpriced part, compact millions", totals(500, 1'234'567, 1), true, "\u2265 $1.23M"},
  };
  for (const Case& c : cases) EXPECT_EQ(priceText(c.totals, c.compact), c.text) << c.what;
}

}  // namespace
}  // namespace brimwell
