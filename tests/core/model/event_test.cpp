// Pricing single responses, and the identity of a model within a provider.
#include "core/model/event.h"

#include <gtest/gtest.h>

#include <unordered_map>

namespace brimwell {
namespace {

Event event(const char* model, Tokens tokens) {
  return Event{1, Instant{0}, model, Provider::claude, tokens};
}

TEST(EventTest, EstimateUsesTheRowOfTheWholePrompt) {
  // 100,000 prompt tokens are still the lower row; one more prices every token higher.
  EXPECT_EQ(event("claude-haiku-5-5", Tokens(100'000, 0, 0, 0, 1'000, 0)).estimate(),
            (100'000 * 0.1 + 1'000 * 0.5) / 1e6);
  EXPECT_EQ(event("claude-haiku-5-5", Tokens(100'001, 0, 0, 0, 1'000, 0)).estimate(),
            (100'001 * 0.5 + 1'000 * 2.5) / 1e6);
  // Cached and cache-written tokens count towards the prompt.
  EXPECT_EQ(event("gpt-6.2-sol", Tokens(0, 272'000, 0, 0, 0, 0)).estimate(), 272'000 * 0.1 / 1e6);
  EXPECT_EQ(event("gpt-6.2-sol", Tokens(1, 272'000, 0, 0, 0, 0)).estimate(),
            (1 * 4 + 272'000 * 0.2) / 1e6);
  EXPECT_EQ(event("gpt-6.1-terra", Tokens(0, 0, 136'000, 136'001, 10, 0)).estimate(),
            (136'000 * 2.5 + 136'001 * 4.0 + 10 * 7.5) / 1e6);
}

TEST(EventTest, ReasoningCostsNothingBeyondOutput) {
  EXPECT_EQ(event("claude-opus-4-6", Tokens(10, 20, 30, 40, 1'000, 900)).estimate(),
            event("claude-opus-4-6", Tokens(10, 20, 30, 40, 1'000, 0)).estimate());
}

TEST(EventTest, ZeroTokensOfAPricedModelCostExactlyZero) {
  const auto estimate = event("gpt-6-luna", Tokens()).estimate();
  ASSERT_TRUE(estimate.has_value());
  EXPECT_EQ(*estimate, 0.0);
}

TEST(EventTest, UnpricedModelsHaveNoEstimate) {
  EXPECT_EQ(event("unknown", Tokens(1, 1, 1, 1, 1, 0)).estimate(), std::nullopt);
  EXPECT_EQ(event("Claude-Opus-4-6", Tokens(1, 1, 1, 1, 1, 0)).estimate(), std::nullopt);
}

TEST(EventTest, HugeCountersPriceOnTheHigherRowWithoutOverflow) {
  // The prompt sum stops at the 64-bit bound instead of wrapping to a small (lower-row) value.
  const int64_t big = std::numeric_limits<int64_t>::max() / 2;
  const auto estimate = event("claude-haiku-5-5", Tokens(big, big, big, 0, 0, 0)).estimate();
  ASSERT_TRUE(estimate.has_value());
  EXPECT_EQ(*estimate, ((double(big) * 0.5 + double(big) * 0.05) + double(big) * 0.625) / 1e6);
}

TEST(ModelIDTest, SameNameUnderTwoProvidersIsTwoKeys) {
  std::unordered_map<ModelID, int> keys;
  keys[ModelID{"unknown", Provider::claude}] = 1;
  keys[ModelID{"unknown", Provider::codex}] = 2;
  keys[ModelID{"unknown", Provider::claude}] += 10;
  EXPECT_EQ(keys.size(), 2u);
  EXPECT_EQ((keys[ModelID{"unknown", Provider::claude}]), 11);
  EXPECT_NE((ModelID{"unknown", Provider::claude}), (ModelID{"Unknown", Provider::claude}));
}

}  // namespace
}  // namespace brimwell
