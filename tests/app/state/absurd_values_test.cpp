// Values no real log holds, as a damaged or hostile one can: each must still read sensibly and
// fit the box it is drawn in.
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/dashboard/model_order.h"
#include "app/dashboard/share_text.h"
#include "app/state/date_text.h"
#include "app/state/limit_text.h"
#include "app/state/model_text.h"
#include "app/state/number_text.h"

namespace brimwell {
namespace {

constexpr int64_t kSaturated = std::numeric_limits<int64_t>::max();

Totals costing(double dollars, int64_t tokens = 1) {
  Totals totals;
  totals.tokens.input = tokens;
  totals.dollars = dollars;
  return totals;
}

TEST(AbsurdValuesTest, AmountsKeepToTheirBoxes) {
  struct Case {
    int64_t count;
    const char* compact;  // chips, headline, model rows
    const char* cell;     // token tables
  };
  const Case cases[] = {
      {999'999'999'999, "1T", "999,999,999,999"},
      {1'000'000'000'000, "1T", "1T"},
      {kSaturated, "9,223,372T", "9,223,372T"},  // the most a count can be
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(amount(c.count), c.compact);
    EXPECT_EQ(cellCount(c.count), c.cell);
  }
}

TEST(AbsurdValuesTest, DollarsKeepToTheirBoxes) {
  struct Case {
    double dollars;
    const char* compact;
  };
  const Case cases[] = {
      {999'999.99, "$999,999.99"},
      {55'125'000'000'000, "$55.1T"},  // written in full, "$55,125,000,000,000.00"
      {6.9e14, "$690T"},  // a saturated count at the dearest price there is, $75 a million
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dollars);
    EXPECT_EQ(priceText(costing(c.dollars), true), c.compact);
  }
  EXPECT_EQ(priceText(costing(55'125'000'000'000), false), "$55,125,000,000,000.00")
      << "spoken texts keep the full amount";
}

TEST(AbsurdValuesTest, SharesOfSaturatedTotalsAddUpToAWholeAtMost) {
  // Two models of five sixths of the 64-bit bound each: their period stopped at the bound.
  Totals big = costing(0, kSaturated / 2 + kSaturated / 3);
  Totals sliver = costing(0, 1'000'000);
  Totals period;
  period.include(big);
  period.include(big);
  period.include(sliver);
  ASSERT_EQ(period.tokens.total(), kSaturated);
  const std::vector<ModelEntry> models{{{"a", Provider::claude}, big},
                                       {{"b", Provider::codex}, big},
                                       {{"c", Provider::codex}, sliver}};
  const std::vector<double> shares = modelShares(models, period, false);
  EXPECT_DOUBLE_EQ(shares[0] + shares[1] + shares[2], 1.0);
  EXPECT_EQ(modelShareText(shares[0], false, big), "50%");
  EXPECT_EQ(modelShareText(shares[2], false, sliver), "<1%");

  struct Case {
    double value, whole;
    const char* text;
  };
  const Case tableCases[] = {
      {0x1p63, 0x1p64, "50%"},
      {0x1p63, 0x1p63, "100%"},
      {0x1p65, 0x1p63, "100%"},  // a share past the whole, from no table
      {std::numeric_limits<double>::quiet_NaN(), 1, "0%"},
  };
  for (const Case& c : tableCases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(tableShareText(c.value, c.whole), c.text);
  }
  EXPECT_EQ(modelShareText(1.7, false, big), "100%");
}

TEST(AbsurdValuesTest, LimitSharesPastAFullWindowReadAsFull) {
  struct Case {
    double used;
    const char* asUsed;
    const char* asLeft;
  };
  const Case cases[] = {
      {150, "100%", "0%"},
      {1e300, "100%", "0%"},
      {-20, "0%", "100%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.used);
    EXPECT_EQ(limitPercentText(c.used, true), c.asUsed);
    EXPECT_EQ(limitPercentText(c.used, false), c.asLeft);
    EXPECT_LE(shownValue(c.used, true), 100);
  }
}

TEST(AbsurdValuesTest, DatesOutsideTheCurrentYearNameIt) {
  const Instant now = Instant::fromUnix(1'797'354'000);  // Dec 15, 2026, 12:00 PM in New York
  struct Case {
    double unixSeconds;
    const char* pattern;
    const char* text;
  };
  const Case cases[] = {
      {1'798'779'540, "MMM d 'at' h:mm a", "Dec 31 at 11:59 PM"},  // the year's last minute
      {1'798'779'600, "MMM d 'at' h:mm a", "Jan 1, 2027 at 12:00 AM"},
      {1'925'010'000, "MMM d 'at' h:mm a", "Jan 1, 2031 at 12:00 AM"},
      {1'925'010'000, "MMM d, h:mm a", "Jan 1, 2031, 12:00 AM"},
      {1'925'010'000, "EEE, MMM d", "Wed, Jan 1, 2031"},
      {1'925'010'000, "MMMM d", "January 1, 2031"},
      {1'925'010'000, "MMM d, yyyy", "Jan 1, 2031"},  // a year already there
      {1'925'010'000, "h:mm a", "12:00 AM"},          // no day, no year
      {1'735'707'600, "MMM d", "Jan 1, 2025"},        // the past too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(formatted(Instant::fromUnix(c.unixSeconds), c.pattern, now), c.text);
  }
}

TEST(AbsurdValuesTest, LimitDataStampedAheadIsStaleBeyondTenMinutesOfSkew) {
  struct Case {
    double age;  // seconds from the stamp to now
    bool ahead, stale;
  };
  const Case cases[] = {
      {0, false, false},  {7200, false, false},         {7201, false, true},  {-600, false, false},
      {-601, true, true}, {-366 * 86400.0, true, true}, {-1e300, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.age);
    EXPECT_EQ(limitDataAhead(c.age), c.ahead);
    EXPECT_EQ(limitDataStale(c.age), c.stale);
  }
}

TEST(AbsurdValuesTest, PlanNamesAreCutToAFewWordsWholeCharactersAndOneLine) {
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one character
  std::string families;
  for (int i = 0; i < 40; ++i) families += family;
  std::string kept31;
  for (int i = 0; i < 31; ++i) kept31 += family;
  struct Case {
    std::string name, shown;
  };
  const Case cases[] = {
      {"Max", "Max"},
      {"", ""},
      {"  Max\n\t 20x \r\n", "Max 20x"},
      {"Team\x07\x1FPlan", "Team Plan"},
      {std::string(32, 'a'), std::string(32, 'a')},
      {std::string(33, 'a'), std::string(31, 'a') + "\u2026"},
      {std::string(10'000, 'a'), std::string(31, 'a') + "\u2026"},
      {std::string(30, 'a') + " bcd", std::string(30, 'a') + "\u2026"},  // no space before …
      {families, kept31 + "\u2026"},
      {"\u05E4\u05E8\u05D5", "\u200E\u05E4\u05E8\u05D5\u200E"},  // right to left, in marks
      {"\u202EPro\u2066 Max\u200F", "Pro Max"},                  // overrides left open dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 40));
    EXPECT_EQ(planName(c.name), c.shown);
  }
}

}  // namespace
}  // namespace brimwell
