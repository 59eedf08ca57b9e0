// Subscription limits as the interface writes them: "37% used", "63% left", "<1%", ">99%".
#pragma once

#include <string>

#include "core/model/window_limit.h"

namespace brimwell {

// The share a window shows: `used` itself when limits are shown as used, otherwise what is
// left, 100 − used; never below 0, and 0 for a value that is not a number.
double shownValue(double used, bool showUsed);

// A percentage 0...100 as a short text: "<1%" for 0 < value < 1, ">99%" for 99 < value < 100,
// otherwise the whole number and "%" (0%, 37%, 100%), so a sliver never reads as 0% or 100%.
std::string percentText(double value);

// The shown share of a window used up `used` percent: percentText(shownValue(...)).
std::string limitPercentText(double used, bool showUsed);

// The percentage followed by " used" or " left": "37% used", "63% left", "<1% used".
std::string limitValue(const WindowLimit& limit, bool showUsed);

}  // namespace brimwell
