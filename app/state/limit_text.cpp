// The percentage text of a limit window.
#include "app/state/limit_text.h"

#include <cmath>

#include "app/state/number_text.h"

namespace brimwell {

std::string limitPercentText(double used, bool showUsed) {
  double value = showUsed ? used : 100 - used;
  if (std::isnan(value) || value < 0) value = 0;
  if (0 < value && value < 1) return "<1%";
  if (99 < value && value < 100) return ">99%";
  return number(value, 0) + "%";
}

}  // namespace brimwell
