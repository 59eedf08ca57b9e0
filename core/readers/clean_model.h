// Normalisation of model identifiers, shared by both readers and the cache check.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brimwell {

// Lower case, a Claude date suffix ("-YYYYMMDD") removed; "unknown" for a missing, empty,
// over-long (> 80 bytes) identifier or one with characters other than A-Z a-z 0-9 - . _
std::string cleanModel(std::optional<std::string_view> text);

}  // namespace brimwell
