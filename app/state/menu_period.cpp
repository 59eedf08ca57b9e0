// The texts of the menu periods.
#include "app/state/menu_period.h"

namespace brimwell {

std::string description(MenuPeriod period) { return description(rawValue(period)); }

std::string description(int days) {
  if (days <= 1) return "today";
  return "in the last " + std::to_string(days) + " days";
}

std::string periodName(int days) {
  if (days <= 1) return "Today";
  return std::to_string(days) + " days";
}

}  // namespace brimwell
