// Usage by day, provider and model as CSV text, and the name proposed for the file.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/state/period.h"
#include "core/model/calendar.h"
#include "core/model/event.h"
#include "core/model/instant.h"
#include "core/model/provider.h"

namespace brimwell {

// The header line, without its line end.
inline constexpr const char* kCsvHeader =
    "Date,Provider,Model,Responses,Uncached input,Cache reads,Short cache writes,"
    "Long cache writes,Output,Reasoning included in output,Total tokens,"
    "Estimated API cost (USD),Unpriced tokens";

// UTF-8 text with a byte order mark: the header, then one row per day (in `calendar`), model
// and provider with events timed from `start` to `finish` (both included), of `provider`
// only when it is given. Rows go by day, then model identifier in character-code order,
// then Claude Code before Codex; every line ends in CR LF. Pure; any thread.
std::string csv(std::span<const Event> events, Instant start, Instant finish,
                std::optional<Provider> provider, const Calendar& calendar);

// "Brimwell-2025-03-04-7d.csv": the local date of `now` and the dashboard's period.
std::string exportFileName(Instant now, Period period);

}  // namespace brimwell
