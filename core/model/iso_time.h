// The strict ISO 8601 timestamp parser used on every usage line.
#pragma once

#include <optional>
#include <string_view>

#include "core/model/instant.h"

namespace brimwell {

// Parses "YYYY-MM-DDTHH:MM:SS" with an optional fraction of seconds (".", one or more
// digits) and a zone designator: "Z" or a numeric offset "+HH:MM", "+HHMM" or "+HH" (or "-").
// Anything else, a date without a time included, gives nothing. Allocates nothing.
std::optional<Instant> isoTime(std::string_view text);

}  // namespace brimwell
