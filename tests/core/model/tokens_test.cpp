// Token counts: the reasoning clamp, derived sums and saturating addition.
#include "core/model/tokens.h"

#include <gtest/gtest.h>

#include <limits>

namespace brimwell {
namespace {

// Pins the arithmetic of Tokens with small counts and with counts next to kMax, where sums must
// stop instead of wrapping round.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(TokensTest, ConstructorKeepsReasoningWithinOutput) {
  // Reasoning is a part of output, so 9 is cut to 5 and the total is 1+2+3+4+5 = 15 without it;
  // prompt() is that total less output, 15 - 5 = 10.
  const Tokens tokens(1, 2, 3, 4, 5, 9);
  EXPECT_EQ(tokens.reasoning, 5);
  EXPECT_EQ(tokens.total(), 15);
  EXPECT_EQ(tokens.prompt(), 10);
  EXPECT_EQ(Tokens(1, 2, 3, 4, 5, 2).reasoning, 2);
  EXPECT_EQ(Tokens(), Tokens(0, 0, 0, 0, 0, 0));
}

TEST(TokensTest, AddingAddsEveryFieldReasoningToo) {
  Tokens sum(1, 2, 3, 4, 5, 1);
  sum += Tokens(10, 20, 30, 40, 50, 50);
  EXPECT_EQ(sum, Tokens(11, 22, 33, 44, 55, 51));
}

TEST(TokensTest, SumsStopAtTheSigned64BitBounds) {
  Tokens sum(kMax - 1, 0, 0, 0, kMax, kMax);
  sum += Tokens(5, 0, 0, 0, 1, 1);
  EXPECT_EQ(sum.input, kMax);
  EXPECT_EQ(sum.output, kMax);
  EXPECT_EQ(sum.reasoning, kMax);
  EXPECT_EQ(sum.total(), kMax);
  EXPECT_EQ(sum.prompt(), 0) << "total pinned at the bound, minus output";
}

}  // namespace
}  // namespace brimwell
