// Display names of model identifiers, and the provider source line.
#include "app/state/model_text.h"

#include <gtest/gtest.h>

namespace brimwell {
namespace {

TEST(ModelNameTest, TurnsIdentifiersIntoDisplayNames) {
  // After a claude- prefix the first hyphen becomes a space and the next a dot, so opus-4-5 reads
  // Opus 4.5. After gpt- the hyphen is the non-breaking U+2011, empty parts vanish and each later
  // word gets one capital, so CODEX reads Codex. A bare gpt- stays as it is, while a bare claude-
  // leaves nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"unknown", "Unknown model"},
      {"codex-auto-review", "Codex Auto Review"},
      {"gpt-5", "GPT\u20115"},
      {"gpt-5.1-codex-max", "GPT\u20115.1 Codex Max"},
      {"gpt-4o-mini", "GPT\u20114o Mini"},
      {"gpt-5-CODEX", "GPT\u20115 Codex"},
      {"gpt--5--mini", "GPT\u20115 Mini"},
      {"claude-opus-4-5", "Opus 4.5"},
      {"claude-sonnet-4", "Sonnet 4"},
      {"claude-haiku-4-5", "Haiku 4.5"},
      {"claude-3-5-sonnet", "3 5.sonnet"},
      {"o3", "o3"},
      {"o3-mini", "O3 mini"},
      {"Unknown", "Unknown"},
      {"gpt-", "gpt-"},
      {"gpt---", "gpt---"},
      {"claude-", ""},
      {"", ""},
      {"élan-2", "Élan 2"},
  };
  for (const auto& [identifier, name] : cases) {
    EXPECT_EQ(modelName(identifier), name) << identifier;
  }
}

TEST(ModelNameTest, SourceNamesTheProvider) {
  EXPECT_EQ(source(Provider::claude), "Last reported by Claude Code");
  EXPECT_EQ(source(Provider::codex), "Last reported by Codex");
}

}  // namespace
}  // namespace brimwell
