// The percentage text of a limit window, as used and as left.
#include "app/state/limit_text.h"

#include <cmath>

#include <gtest/gtest.h>

namespace brimwell {
namespace {

TEST(LimitTextTest, ShowsUsedOrLeftWithTheNearlyFullAndNearlyEmptyMarks) {
  struct Case {
    double used;
    const char* asUsed;
    const char* asLeft;
  };
  const Case cases[] = {
      {0, "0%", "100%"},     {0.4, "<1%", ">99%"},   {1, "1%", "99%"},
      {62, "62%", "38%"},    {80, "80%", "20%"},     {98.5, "98%", "2%"},  // half to even
      {99.5, ">99%", "<1%"}, {99.99, ">99%", "<1%"}, {100, "100%", "0%"},
      {130, "100%", "0%"},  // above 100 only through a window built unchecked: a full window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.used);
    EXPECT_EQ(limitPercentText(c.used, true), c.asUsed);
    EXPECT_EQ(limitPercentText(c.used, false), c.asLeft);
  }
}

TEST(LimitTextTest, NotANumberReadsAsZero) {
  EXPECT_EQ(limitPercentText(std::nan(""), true), "0%");
  EXPECT_EQ(limitPercentText(std::nan(""), false), "0%");
}

}  // namespace
}  // namespace brimwell
