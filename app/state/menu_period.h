// The period the status item and the quick menu show: today, 7 days or 30 days.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/state/period.h"

namespace brimwell {

enum class MenuPeriod { today, week, month };

// Every period, in the order the period switcher lists them.
inline constexpr std::array<MenuPeriod, 3> allMenuPeriods{MenuPeriod::today, MenuPeriod::week,
                                                          MenuPeriod::month};

// The dashboard period of the same length.
constexpr Period toPeriod(MenuPeriod period) {
  switch (period) {
    case MenuPeriod::week:
      return Period::week;
    case MenuPeriod::month:
      return Period::month;
    case MenuPeriod::today:
      break;
  }
  return Period::today;
}

// 1, 7 or 30: the length in days, which is also how the period is stored in the preferences.
constexpr int rawValue(MenuPeriod period) { return rawValue(toPeriod(period)); }

// Exactly 1, 7 and 30 name a period; any other number names none.
constexpr std::optional<MenuPeriod> menuPeriodFromRaw(long long value) {
  for (MenuPeriod period : allMenuPeriods) {
    if (value == rawValue(period)) return period;
  }
  return std::nullopt;
}

// "today", "in the last 7 days", "in the last 30 days".
std::string description(MenuPeriod period);
// The same for a period of any length in days: 1 (or less) is "today", 90 "in the last 90 days".
std::string description(int days);

// The period's name in a switcher or a heading: "Today", "7 days", "90 days".
std::string periodName(int days);

}  // namespace brimwell
