// The period the status item and the quick menu show: today, 7 days or 30 days.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace brimwell {

enum class MenuPeriod { today, week, month };

// Every period, in the order the period switcher lists them.
inline constexpr std::array<MenuPeriod, 3> allMenuPeriods{MenuPeriod::today, MenuPeriod::week,
                                                          MenuPeriod::month};

// 1, 7 or 30: the length in days, which is also how the period is stored in the preferences.
constexpr int rawValue(MenuPeriod period) {
  switch (period) {
    case MenuPeriod::week:
      return 7;
    case MenuPeriod::month:
      return 30;
    case MenuPeriod::today:
      break;
  }
  return 1;
}

// Exactly 1, 7 and 30 name a period; any other number names none.
constexpr std::optional<MenuPeriod> menuPeriodFromRaw(long long value) {
  if (value == 1) return MenuPeriod::today;
  if (value == 7) return MenuPeriod::week;
  if (value == 30) return MenuPeriod::month;
  return std::nullopt;
}

// "today", "in the last 7 days", "in the last 30 days".
std::string description(MenuPeriod period);
// The same for a period of any length in days: 1 (or less) is "today", 90 "in the last 90 days".
std::string description(int days);

// The period's name in a switcher or a heading: "Today", "7 days", "90 days".
std::string periodName(int days);

}  // namespace brimwell
