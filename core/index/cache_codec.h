// The JSON form of a session file's reader state, as the index cache stores it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/readers/file_state.h"

namespace brimwell {

// One compact JSON object in UTF-8: no whitespace, absent optional fields left out, 64-bit
// identities as exact decimal integers, doubles in shortest round-trip form. Nothing when a
// double of the state (modification time, an event time, a plan's times or usage) is infinite
// or NaN, which JSON cannot hold. Never throws.
std::optional<std::string> encodeFileState(const FileState& state);

// The state written in `text`, or nothing unless the text is one strict JSON object (valid
// UTF-8, nested at most 32 deep) in which every required key of the state and of its nested
// records is present with the right JSON type. Integer fields take JSON integers only (a
// double such as 5.0 is refused); "session" and "key" take 0...2^64-1, the other integers the
// signed 64-bit range; an integer beyond 64 bits fails the text. Double fields take any JSON
// number, read correctly rounded, so a double written in shortest round-trip form reads back
// bit for bit; a number beyond the double range fails the text, one too small to be told
// from zero reads as zero. null for an optional field counts as absent; a key written twice
// counts with its last value; unknown keys are ignored. The state is not checked with
// isValid. Never throws; thread-safe (each thread keeps a parser of its own).
std::optional<FileState> decodeFileState(std::string_view text);

// The same for a text followed by simdjson::SIMDJSON_PADDING readable bytes, which spares
// copying it.
std::optional<FileState> decodePaddedFileState(std::string_view text);

}  // namespace brimwell
