// Codex counter sets: normalisation, and the tokens of one response or of a growth.
#include "core/readers/codex_counts.h"

#include <algorithm>

#include "core/readers/counter_clamp.h"

namespace brimwell {
namespace {

// Codex counts cache reads and cache writes inside the prompt: take them out of it, never
// more than the prompt holds, and leave the rest as uncached input.
Tokens splitPrompt(int64_t prompt, int64_t cached, int64_t written, int64_t output, int64_t think) {
  const int64_t read = std::min(cached, prompt);
  const int64_t rest = prompt - read;
  const int64_t write = std::min(rest, written);
  return Tokens(rest - write, read, write, 0, output, std::min(think, output));
}

}  // namespace

Tokens CodexCounts::tokens() const { return splitPrompt(prompt, read, write, output, think); }

std::optional<Tokens> CodexCounts::difference(const std::optional<CodexCounts>& previous) const {
  if (!previous) return tokens();
  if (prompt < previous->prompt || output < previous->output || read < previous->read ||
      write < previous->write) {
    return std::nullopt;
  }
  // Every field is within 0...10^14, so the growths cannot overflow.
  const int64_t grownOutput = output - previous->output;
  return splitPrompt(prompt - previous->prompt, read - previous->read, write - previous->write,
                     grownOutput, std::max<int64_t>(think - previous->think, 0));
}

CodexCounts CodexCounts::Counter::value() const {
  return CodexCounts{
      .prompt = clampCounter(inputTokens),
      .read = clampCounter(cachedInputTokens ? cachedInputTokens : cacheReadInputTokens),
      .write = clampCounter(cacheWriteInputTokens),
      .output = clampCounter(outputTokens),
      .think = clampCounter(reasoningOutputTokens),
      .total = clampCounter(totalTokens),
  };
}

}  // namespace brimwell
