// Claude Code's account status file as a limit plan.
#pragma once

#include <optional>
#include <string_view>

#include "core/model/plan.h"

namespace brimwell {

// The plan held in the bytes of ~/.claude.json, or nothing when the file does not decode,
// holds no usage figures, belongs to another account or has an impossible fetch time.
// Never fails otherwise; needs no padding (it copies).
std::optional<Plan> claudePlan(std::string_view bytes);

}  // namespace brimwell
