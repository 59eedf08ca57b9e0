// Running sums of events: priced and unpriced events, and combining sums.
#include "core/model/totals.h"

#include <gtest/gtest.h>

#include <limits>

namespace brimwell {
namespace {

// Adds events to Totals one at a time, joins whole Totals with include, and checks the counters
// after each. An event without a price still adds its tokens and its request, but its token total
// goes to unknown and nothing goes to dollars. The integer counters stop at kMax.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Key, time and provider are the same for each event, yet two of them count as two requests: add
// does not merge by key.
Event event(const char* model, Tokens tokens) {
  return Event{1, Instant{0}, model, Provider::codex, tokens};
}

TEST(TotalsTest, EmptyTotalsAreAllZero) {
  const Totals empty;
  EXPECT_EQ(empty.requests, 0);
  EXPECT_EQ(empty.dollars, 0);
  EXPECT_EQ(empty.unknown, 0);
  EXPECT_EQ(empty.tokens, Tokens());
}

TEST(TotalsTest, UnpricedEventsCountTheirTokensUnderUnknown) {
  Totals totals;
  totals.add(event("gpt-6-luna", Tokens(1'000'000, 0, 0, 0, 0, 0)));
  totals.add(event("unknown", Tokens(1, 2, 3, 4, 50, 40)));
  EXPECT_EQ(totals.dollars, 0.2);  // a million prompt tokens: the higher row
  EXPECT_EQ(totals.requests, 2);
  EXPECT_EQ(totals.unknown, 60) << "the token total without reasoning, not a count of events";
  EXPECT_EQ(totals.tokens, Tokens(1'000'001, 2, 3, 4, 50, 40));
}

TEST(TotalsTest, PricedEventCostingNothingAddsNothingToUnknown) {
  Totals totals;
  totals.add(event("claude-opus-5", Tokens()));
  EXPECT_EQ(totals.unknown, 0);
  EXPECT_EQ(totals.requests, 1);
  EXPECT_EQ(totals.dollars, 0);
}

TEST(TotalsTest, AddUsesTheEstimateItIsGiven) {
  Totals totals;
  // The second argument takes the place of the looked-up price: 2.5 dollars is booked for a single
  // token, and nullopt sends the token of a priced model to unknown.
  totals.add(event("claude-opus-5", Tokens(1, 0, 0, 0, 0, 0)), 2.5);
  totals.add(event("claude-opus-5", Tokens(1, 0, 0, 0, 0, 0)), std::nullopt);
  EXPECT_EQ(totals.dollars, 2.5);
  EXPECT_EQ(totals.unknown, 1);
}

TEST(TotalsTest, IncludeAddsEveryField) {
  Totals a;
  a.add(event("gpt-6-luna", Tokens(100, 0, 0, 0, 10, 5)));
  Totals b;
  b.add(event("unknown", Tokens(7, 0, 0, 0, 3, 0)));
  b.add(event("gpt-6-luna", Tokens(1, 0, 0, 0, 0, 0)));
  Totals sum = a;
  sum.include(b);
  EXPECT_EQ(sum.tokens, Tokens(108, 0, 0, 0, 13, 5));
  EXPECT_EQ(sum.requests, 3);
  EXPECT_EQ(sum.unknown, 10);
  EXPECT_EQ(sum.dollars, a.dollars + b.dollars);
}

TEST(TotalsTest, CountersSaturateInsteadOfOverflowing) {
  Totals nearFull;
  // The fields are set directly to get near the bound: output and unknown have room for 1 of the 5
  // tokens added below, requests for none.
  nearFull.tokens.output = kMax - 1;
  nearFull.unknown = kMax - 1;
  nearFull.requests = kMax;
  nearFull.add(event("unknown", Tokens(0, 0, 0, 0, 5, 0)));
  EXPECT_EQ(nearFull.tokens.output, kMax);
  EXPECT_EQ(nearFull.unknown, kMax);
  EXPECT_EQ(nearFull.requests, kMax);

  Totals sum = nearFull;
  sum.include(nearFull);
  EXPECT_EQ(sum.tokens.output, kMax);
  EXPECT_EQ(sum.unknown, kMax);
  EXPECT_EQ(sum.requests, kMax);
}

}  // namespace
}  // namespace brimwell
