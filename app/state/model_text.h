// Model identifiers and providers in the words the interface uses.
#pragma once

#include <string>
#include <string_view>

#include "core/model/provider.h"

namespace brimwell {

// The display name of a model identifier as stored in events: "claude-opus-4-5" →
// "Opus 4.5", "gpt-5.1-codex-max" → "GPT‑5.1 Codex Max" (a non-breaking hyphen after GPT),
// "unknown" → "Unknown model". Identifiers of other shapes come back unchanged.
std::string modelName(std::string_view identifier);

// A plan's display name as a card or popover writes it: runs of spaces, tabs, line ends and
// control characters become one space, ends trimmed, marks and overrides of direction dropped, and
// a name longer than kPlanNameLength characters (as the eye counts them: an emoji with its
// modifiers is one) ends in "…" after the first kPlanNameLength − 1. A name with right-to-left
// letters is put between two left-to-right marks, so that the line it starts keeps its order
// ("<name> · 5-hour limit").
constexpr int kPlanNameLength = 32;
std::string planName(std::string_view name);

// "Last reported by Claude Code" or "Last reported by Codex".
std::string source(Provider provider);

}  // namespace brimwell
