// Durations and dates as the interface shows them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/instant.h"

namespace brimwell {

// Time left from `current` until `target` in whole minutes, rounded up: "45m", "3h 20m",
// "2d 5h"; "0m" once the target has passed; "—" when the target is not a finite time.
std::string remaining(Instant target, Instant current);
// The first moment after `current` at which remaining(target, ·) reads differently: a whole
// minute before the target, the next one while minutes are shown, one an hour apart while days
// are. Nothing once it reads "0m" or "—", which never change.
std::optional<Instant> remainingChanges(Instant target, Instant current);

// `date` in a fixed Unicode date pattern ("h:mm a" → "3:05 PM", "yyyy-MM-dd"), in the
// en_US_POSIX locale and the system time zone as it is at the moment of the call. Each
// thread keeps its own formatter per pattern, so any thread may call it.
std::string formatted(Instant date, std::string_view pattern);

// `date` in `pattern` as above, with its year after the day ("MMM d 'at' h:mm a" reads
// "Jan 1, 2031 at 12:00 AM") when it falls in another calendar year than `now`: a date that
// names no year is taken to be in the current one. Patterns without a month and day are kept.
std::string formatted(Instant date, std::string_view pattern, Instant now);

// `pattern` with ", yyyy" after its first month-and-day ("MMM d", "MMMM d"); unchanged when it
// has none or already has a year.
std::string withYear(std::string_view pattern);

// How many date formatters the calling thread holds.
size_t cachedDateFormatters();

}  // namespace brimwell
