// The period the dashboard shows: today, 7, 30 or 90 days.
#pragma once

#include <array>
#include <optional>

namespace brimwell {

enum class Period { today, week, month, quarter };

// Every period, in the order the period switcher lists them.
inline constexpr std::array<Period, 4> allPeriods{Period::today, Period::week, Period::month,
                                                  Period::quarter};

// 1, 7, 30 or 90: the length in days, which is also how the period is stored in the
// preferences and what the period switcher shows.
constexpr int rawValue(Period period) {
  switch (period) {
    case Period::week:
      return 7;
    case Period::month:
      return 30;
    case Period::quarter:
      return 90;
    case Period::today:
      break;
  }
  return 1;
}

// Exactly 1, 7, 30 and 90 name a period; any other number names none.
constexpr std::optional<Period> periodFromRaw(long long value) {
  for (Period period : allPeriods) {
    if (value == rawValue(period)) return period;
  }
  return std::nullopt;
}

}  // namespace brimwell
