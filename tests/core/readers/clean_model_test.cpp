// Model identifier normalisation.
#include "core/readers/clean_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brimwell {
namespace {

TEST(CleanModelTest, NormalisesOrRefuses) {
  const std::string longest(80, 'm'), tooLong(81, 'm');
  const struct {
    std::optional<std::string_view> text;
    std::string expected;
  } cases[] = {
      {std::nullopt, "unknown"},
      {"", "unknown"},
      {"CLAUDE-OPUS-4-5-20251101", "claude-opus-4-5"},
      {"claude-opus-4-5-2025110", "claude-opus-4-5-2025110"},  // seven digits: not a date
      {"claude-20251101", "claude"},
      {"claude-opus-4-5_20251101", "claude-opus-4-5_20251101"},  // no hyphen before the date
      {"gpt-5-20251101", "gpt-5-20251101"},                      // only Claude models
      {"gpt-6.1-sol", "gpt-6.1-sol"},
      {"GPT-6.1-Sol", "gpt-6.1-sol"},
      {"claude opus", "unknown"},
      {"openai/gpt-5", "unknown"},
      {"claude-ö", "unknown"},
      {"<synthetic>", "unknown"},
      {std::string_view("a\0b", 3), "unknown"},
      {longest, longest},
      {tooLong, "unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.value_or("<absent>"));
    EXPECT_EQ(cleanModel(c.text), c.expected);
    EXPECT_EQ(cleanModelName(c.text), c.expected);
  }
}

// The handle form remembers the last few raw texts: it must give what cleanModel gives
// however the texts follow each other, more of them than it remembers included, and never
// take a text that merely starts like a remembered one for it.
TEST(CleanModelTest, TheHandleFormAgreesWhateverTheOrder) {
  const std::vector<std::string> texts = {
      "claude-opus-4-5-20251101",
      "claude-opus-4-5",
      "Claude-Opus-4-5",
      "claude-opus-4-5-2",
      "gpt-6.1-sol",
      "GPT-6.1-SOL",
      "gpt-6.1-so",
      "gpt-6.1-sol ",
      "gpt-6.1-sol\n",
      "",
      std::string(80, 'x'),
      std::string(81, 'x'),
  };
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string& text = texts[(i * (round + 1) * 5) % texts.size()];
      SCOPED_TRACE(text);
      EXPECT_EQ(cleanModelName(text).str(), cleanModel(text));
      EXPECT_EQ(cleanModelName(text), ModelName(cleanModel(text)));
    }
  }
}

}  // namespace
}  // namespace brimwell
