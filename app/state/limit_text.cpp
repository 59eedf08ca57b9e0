// The texts of limit percentages.
#include "app/state/limit_text.h"

#include <algorithm>
#include <cmath>

#include "app/state/number_text.h"

namespace brimwell {

bool limitDataAhead(double age) { return age < -kLimitDataSkewSeconds; }

bool limitDataStale(double age) { return age > kLimitDataStaleSeconds || limitDataAhead(age); }

double shownValue(double used, bool showUsed) {
  const double value = showUsed ? used : 100 - used;
  // A NaN fails the `< 0` test and would pass through std::min unchanged, so it is tested for
  // itself. With 130 used, the share left is −30 and shows as 0.
  if (std::isnan(value) || value < 0) return 0;
  return std::min(value, 100.0);
}

std::string percentText(double value) {
  if (value > 0 && value < 1) return "<1%";
  if (value > 99 && value < 100) return ">99%";
  // Of 0 to 100, only 0, 1 to 99 and 100 get here; number() rounds half to even, so 2.5 gives
  // "2%".
  return number(value, 0) + "%";
}

std::string limitPercentText(double used, bool showUsed) {
  return percentText(shownValue(used, showUsed));
}

std::string limitValue(const WindowLimit& limit, bool showUsed) {
  return limitPercentText(limit.used, showUsed) + (showUsed ? " used" : " left");
}

}  // namespace brimwell
