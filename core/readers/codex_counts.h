// A normalised Codex counter set, and the raw counter record it is made from.
#pragma once

#include <cstdint>
#include <optional>

#include "core/model/tokens.h"

namespace brimwell {

// In Codex counters the prompt includes cached and cache-written tokens, and the output
// includes reasoning.
struct CodexCounts {
  int64_t prompt = 0;
  int64_t read = 0;
  int64_t write = 0;
  int64_t output = 0;
  int64_t think = 0;
  int64_t total = 0;

  // One counter object of a token_count record ("total_token_usage" or "last_token_usage") as
  // written, every key optional.
  struct Counter {
    std::optional<int64_t> inputTokens = std::nullopt;
    std::optional<int64_t> cachedInputTokens = std::nullopt;
    std::optional<int64_t> cacheReadInputTokens = std::nullopt;
    std::optional<int64_t> cacheWriteInputTokens = std::nullopt;
    std::optional<int64_t> outputTokens = std::nullopt;
    std::optional<int64_t> reasoningOutputTokens = std::nullopt;
    std::optional<int64_t> totalTokens = std::nullopt;

    // The normalised set, every counter clamped; "cached_input_tokens" is the cache read
    // count whenever it is present, even when it clamps to 0.
    CodexCounts value() const;
  };

  // These counters as the tokens of one response: the prompt split into cache reads, cache
  // writes and the uncached rest, reasoning capped at the output.
  Tokens tokens() const;

  // The tokens these running totals add to `previous`: all of them (tokens()) when there is
  // no previous set, nothing when the prompt, read, write or output total went backwards.
  std::optional<Tokens> difference(const std::optional<CodexCounts>& previous) const;

  friend bool operator==(const CodexCounts&, const CodexCounts&) = default;
};

}  // namespace brimwell
