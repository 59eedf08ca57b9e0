// Model identifier normalisation.
#include "core/readers/clean_model.h"

#include <gtest/gtest.h>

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
  }
}

}  // namespace
}  // namespace brimwell
