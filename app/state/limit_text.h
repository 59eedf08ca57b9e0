// Subscription limits as the interface writes them: "37% used", "63% left", "<1%", ">99%".
#pragma once

#include <string>

#include "core/model/window_limit.h"

namespace brimwell {

// Limit data observed more than two hours before now tells nothing current; exactly two hours
// is still fresh.
constexpr double kLimitDataStaleSeconds = 7200;
// A record stamped later than now by more than this cannot be a reading of this computer's
// clock: a clock moved back, or a written time that is wrong. Less is taken as skew.
constexpr double kLimitDataSkewSeconds = 600;

// Whether limit data observed `age` seconds before now (negative: after) is stamped too far
// in the future to be trusted.
bool limitDataAhead(double age);
// Whether limit data of that age is stale: too old, or stamped ahead (both are not current).
bool limitDataStale(double age);

// The share a window shows: `used` itself when limits are shown as used, otherwise what is
// left, 100 − used; within 0...100 (a record of more than 100 % used is a window used up, so
// it shows "100% used" and "0% left"), and 0 for a value that is not a number.
double shownValue(double used, bool showUsed);

// A percentage 0...100 as a short text: "<1%" for 0 < value < 1, ">99%" for 99 < value < 100,
// otherwise the whole number and "%" (0%, 37%, 100%), so a sliver never reads as 0% or 100%.
std::string percentText(double value);

// The shown share of a window used up `used` percent: percentText(shownValue(...)).
std::string limitPercentText(double used, bool showUsed);

// The percentage followed by " used" or " left": "37% used", "63% left", "<1% used".
std::string limitValue(const WindowLimit& limit, bool showUsed);

}  // namespace brimwell
