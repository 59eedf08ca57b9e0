// Codex counter sets: normalisation, the prompt split and the growth of running totals.
#include "core/readers/codex_counts.h"

#include <gtest/gtest.h>

namespace brimwell {
namespace {

using Counter = CodexCounts::Counter;

// Runs tables of cases through the three conversions of a Codex counter set. value() turns
// optional decoded counters into plain counts, tokens() splits one response into parts that do not
// overlap, and difference() gives the growth between two running totals. A counter that is absent,
// negative or above 100'000'000'000'000 becomes 0 instead of being cut to the limit, so an input
// one above it reads as 0 while a total exactly at it is kept.
TEST(CodexCountsTest, NormalisesACounterObject) {
  const struct {
    const char* name;
    Counter counter;
    CodexCounts expected;
  } cases[] = {
      {"all keys",
       Counter{.inputTokens = 100,
               .cachedInputTokens = 30,
               .cacheReadInputTokens = 99,
               .cacheWriteInputTokens = 5,
               .outputTokens = 20,
               .reasoningOutputTokens = 7,
               .totalTokens = 120},
       CodexCounts{100, 30, 5, 20, 7, 120}},
      // "cached_input_tokens" wins whenever present, even when it clamps to 0.
      {"cached invalid", Counter{.cachedInputTokens = -1, .cacheReadInputTokens = 30},
       CodexCounts{}},
      {"cache read fallback", Counter{.cacheReadInputTokens = 30}, CodexCounts{.read = 30}},
      {"clamped",
       Counter{.inputTokens = 100'000'000'000'001,
               .outputTokens = -3,
               .totalTokens = 100'000'000'000'000},
       CodexCounts{.total = 100'000'000'000'000}},
      {"empty", Counter{}, CodexCounts{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.counter.value(), c.expected);
  }
}

// The cached read takes its share of the prompt first, the write gets at most what is left, and
// the remainder is uncached input. With prompt 100, read 60 and write 70 the write shrinks to 40
// and the input to 0. Reasoning is capped by the output: 30 against 9 gives 9.
TEST(CodexCountsTest, SplitsThePromptOfOneResponse) {
  const struct {
    CodexCounts counts;
    Tokens expected;
  } cases[] = {
      {CodexCounts{.prompt = 1000, .read = 200, .output = 50}, Tokens(800, 200, 0, 0, 50, 0)},
      // More cached than prompted: the read is capped at the prompt.
      {CodexCounts{.prompt = 100, .read = 150}, Tokens(0, 100, 0, 0, 0, 0)},
      {CodexCounts{.prompt = 100, .read = 60, .write = 70}, Tokens(0, 60, 40, 0, 0, 0)},
      {CodexCounts{.prompt = 100, .read = 10, .write = 20, .output = 9, .think = 30},
       Tokens(70, 10, 20, 0, 9, 9)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.counts.tokens(), c.expected);
    // Without an earlier total everything counts as growth, so the result must equal the plain
    // split.
    EXPECT_EQ(c.counts.difference(std::nullopt), c.expected);
  }
}

// Growth is taken per counter and then split like a response: the prompt grows by 500, of which
// 300 are read and 20 written, leaving 180 as input. A fall in prompt, read, write or output
// yields no value at all, which callers must tell apart from the empty Tokens of no growth.
TEST(CodexCountsTest, DifferenceOfRunningTotals) {
  const CodexCounts previous{
      .prompt = 1000, .read = 400, .write = 10, .output = 100, .think = 50, .total = 1100};
  const struct {
    const char* name;
    CodexCounts current;
    std::optional<Tokens> expected;
  } cases[] = {
      {"growth", CodexCounts{1500, 700, 30, 160, 70, 1660}, Tokens(180, 300, 20, 0, 60, 20)},
      {"no growth", previous, Tokens()},
      // Reasoning that went down counts as none; total and think are never compared.
      {"think down, total down", CodexCounts{1100, 400, 10, 130, 10, 5},
       Tokens(100, 0, 0, 0, 30, 0)},
      {"reasoning above output growth", CodexCounts{1000, 400, 10, 105, 90, 1105},
       Tokens(0, 0, 0, 0, 5, 5)},
      {"prompt down", CodexCounts{999, 400, 10, 100, 50, 1100}, std::nullopt},
      {"read down", CodexCounts{1000, 399, 10, 100, 50, 1100}, std::nullopt},
      {"write down", CodexCounts{1000, 400, 9, 100, 50, 1100}, std::nullopt},
      {"output down", CodexCounts{1000, 400, 10, 99, 50, 1100}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.current.difference(previous), c.expected);
  }
}

}  // namespace
}  // namespace brimwell
