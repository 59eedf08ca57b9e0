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

// "Last reported by Claude Code" or "Last reported by Codex".
std::string source(Provider provider);

}  // namespace brimwell
