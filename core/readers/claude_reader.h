// Turns Claude Code session log lines into events.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include <simdjson.h>

#include "core/readers/file_state.h"

namespace brimwell {

// Event key -> position of that event in FileState::events.
using EventPositions = std::unordered_map<uint64_t, size_t>;

// Reads one line (its bytes, line feed included when present) that starts at byte `offset`
// of the file. `line` must be followed by simdjson::SIMDJSON_PADDING readable bytes: it is
// parsed in place. `index` maps the keys of `state.events` to their positions and is
// extended for every appended event. Returns false when the line does not decode; the state
// is then exactly as before. Any other line, including one that carries nothing, returns true.
bool processClaude(FileState& state, std::string_view line, simdjson::dom::parser& decoder,
                   int64_t offset, EventPositions& index);

}  // namespace brimwell
