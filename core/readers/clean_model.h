// Normalisation of model identifiers, shared by both readers and the cache check.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/model/model_name.h"

namespace brimwell {

// Lower case, a Claude date suffix ("-YYYYMMDD") removed; "unknown" for a missing, empty,
// over-long (> 80 bytes) identifier or one with characters other than A-Z a-z 0-9 - . _
std::string cleanModel(std::optional<std::string_view> text);

// The same as a handle. The readers call it for every response, mostly with the few texts
// they met last: those are answered from a small cache of this thread's without building the
// normalised text again. Allocates nothing on a hit.
ModelName cleanModelName(std::optional<std::string_view> text);

}  // namespace brimwell
