// The value axis of the activity chart: its step, its ticks and their labels.
#pragma once

#include <string>
#include <vector>

namespace brimwell {

// Ticks 0, step, 2 × step, ... count × step; the axis ends at the last one.
struct YScale {
  double step = 1;
  int count = 4;

  // The count + 1 tick values, from 0 up.
  std::vector<double> ticks() const;
  // The end of the axis: the last tick.
  double top() const { return step * count; }

  friend bool operator==(const YScale&, const YScale&) = default;
};

// The scale for a chart whose tallest stack is `largest` (tokens, or dollars with `cost`):
// about four steps of a round size (1, 1.5, 2, 2.5, 3, 4, 5, 6, 8 or 10 times a power of ten,
// the first not below a quarter of the largest), whole tokens of at least 1, or cents of at
// least one (rounded half away from zero); at least two steps. Nothing to show (0, negative
// or not a number) gives four steps of 1.
YScale yScale(double largest, bool cost);

// A tick's label: the compact token amount ("400K", "1.6M"), or in dollars "$0.01", "$12.5"
// below $1,000 and "$2.5K" from there on.
std::string yLabel(double value, bool cost);

}  // namespace brimwell
