// A normalised Codex counter set.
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

  // The tokens these running totals add to `previous`: all of them when there is no
  // previous set, nothing when the totals went backwards.
  std::optional<Tokens> difference(const std::optional<CodexCounts>& previous) const;

  friend bool operator==(const CodexCounts&, const CodexCounts&) = default;
};

}  // namespace brimwell
