// A quick reading of cache files exactly as encodeFileState writes them.
#pragma once

#include <optional>
#include <string_view>

#include "core/readers/file_state.h"

namespace brimwell {

// The state in `text` when the text has the layout encodeFileState writes: one JSON object
// with no whitespace, every key in the written order and none twice, optional fields left out
// rather than null, strings without escapes, integers within their field's range, exponents
// of at most three digits, all of it valid UTF-8. Nothing for any other text, valid or not; the
// full decoder (decodeFileState, which tries this first) then judges it. What this reads is what
// the full decoder reads from the same text. Throws nothing but std::bad_alloc.
std::optional<FileState> decodeCanonicalFileState(std::string_view text);

}  // namespace brimwell
