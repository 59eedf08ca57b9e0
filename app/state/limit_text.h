// A subscription window's usage as the short percentage text of the status item and menus.
#pragma once

#include <string>

namespace brimwell {

// How much of a window is taken, as text: the value is `used` (percent, 0...100) when
// `showUsed`, otherwise what is left, 100 - used, never below 0. "<1%" for a value strictly
// between 0 and 1 and ">99%" strictly between 99 and 100, so that a nearly full or nearly
// empty window never reads as exactly full or empty; otherwise the value rounded to a whole
// number (half to even) with "%": "0%", "62%", "100%". A value that is not a number reads 0.
std::string limitPercentText(double used, bool showUsed);

}  // namespace brimwell
