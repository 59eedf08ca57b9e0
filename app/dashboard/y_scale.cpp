// Choosing the chart's ticks.
#include "app/dashboard/y_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "app/state/number_text.h"

namespace brimwell {

std::vector<double> YScale::ticks() const {
  std::vector<double> values;
  values.reserve(static_cast<size_t>(count) + 1);
  for (int i = 0; i <= count; ++i) values.push_back(step * i);
  return values;
}

YScale yScale(double largest, bool cost) {
  if (!(largest > 0)) return {};
  const double quarter = largest * 0.25;
  const double magnitude = std::pow(10.0, std::floor(std::log10(quarter)));
  const double fraction = quarter / magnitude;
  double nice = 10;
  for (double candidate : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0}) {
    if (candidate >= fraction) {
      nice = candidate;
      break;
    }
  }
  YScale scale;
  // std::round rounds halves away from zero, as cents should be here.
  scale.step = cost ? std::max(std::round(magnitude * nice * 100) / 100, 0.01)
                    : std::max(std::ceil(magnitude * nice), 1.0);
  scale.count = std::max(static_cast<int>(std::ceil(largest / scale.step)), 2);
  return scale;
}

std::string yLabel(double value, bool cost) {
  // A scale over totals that stopped at the 64-bit bound reaches past it, where converting to
  // an integer is undefined (it drew "-9,223,372,036,854,775,808"): trillions from the double.
  if (value >= 0x1p63) {
    std::string label = cost ? "$" : "";
    label += number(value / 1e12, 0);
    label += 'T';
    return label;
  }
  if (!cost) return amount(static_cast<int64_t>(value));
  // Appended to a "$" rather than "$" + text: that operator inserts at the front of the
  // temporary, where GCC 12's optimiser warns of overlapping copies (-Wrestrict) and an
  // overflow (-Wstringop-overflow) that cannot happen, a known false alarm of GCC 12.
  std::string label = "$";
  label += value < 1000 ? number(value, 2) : amount(static_cast<int64_t>(value));
  return label;
}

}  // namespace brimwell
