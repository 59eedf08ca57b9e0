// The index cache's earlier decoder, kept as the reference the current one must agree with.
#pragma once

#include <optional>
#include <string_view>

#include "core/readers/file_state.h"

namespace brimwell::testing {

// What decodeFileState gave before it used simdjson: the same contract (see cache_codec.h),
// through Boost.JSON's value tree with every double read by std::from_chars. Never throws.
std::optional<FileState> decodeFileStateWithBoost(std::string_view text);

}  // namespace brimwell::testing
