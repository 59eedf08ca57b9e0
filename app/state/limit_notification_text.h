// The words of the limit notifications: window names, reset moments, rough durations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/model/calendar.h"
#include "core/model/instant.h"

namespace brimwell {

// The window's name inside a sentence: "5-hour limit", "daily limit", "weekly limit",
// "3-day limit", "12-hour limit", "45-minute limit"; a titled window is its title followed by
// " limit".
std::string limitName(int64_t minutes, const std::optional<std::string>& title);

// When `reset` comes, seen from `now` in `calendar`'s days: "at 3:40 PM" on the same day,
// "tomorrow at 3:40 PM", "on Friday at 3:40 PM" within the week, else "on Dec 24 at 3:40 PM".
std::string resetMoment(Instant reset, Instant now, const Calendar& calendar);

// The day of `reset` alone where a day says enough: "at 3:40 PM" on the same day, "tomorrow",
// "on Friday" within the week, else "on Dec 24".
std::string resetDay(Instant reset, Instant now, const Calendar& calendar);

// A duration of `seconds` said roughly: "about 40 minutes" (to 5 minutes), "about 1 hour",
// "about 5 hours", "about 2 days", each rounded to the nearest unit.
std::string aboutDuration(double seconds);

}  // namespace brimwell
