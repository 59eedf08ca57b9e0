// The texts of the menu periods.
#include "app/state/menu_period.h"

namespace brimwell {

std::string description(MenuPeriod period) {
  if (period == MenuPeriod::today) return "today";
  std::string text = "in the last ";
  text += std::to_string(rawValue(period));
  text += " days";
  return text;
}

}  // namespace brimwell
