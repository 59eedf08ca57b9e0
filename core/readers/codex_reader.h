// Turns Codex session log lines into events and the file's limit plan.
#pragma once

#include <cstdint>
#include <string_view>

#include <simdjson.h>

#include "core/readers/file_state.h"

namespace brimwell {

// Reads one line (line feed included when present) starting at byte `offset`; `line` must be
// followed by simdjson::SIMDJSON_PADDING readable bytes. Returns false when the line does not
// decode, leaving the state exactly as before; true otherwise.
bool processCodex(FileState& state, std::string_view line, simdjson::dom::parser& decoder,
                  int64_t offset);

}  // namespace brimwell
