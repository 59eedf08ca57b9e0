// The values of the activity chart's bars: one stacked bar per bucket of a report.
#pragma once

#include <vector>

#include "core/model/report.h"

namespace brimwell {

// One bar: Claude Code at the bottom, Codex stacked on top, in tokens or dollars.
struct BarGroup {
  int id = 0;  // the bucket's index in the report, also the bar's position on the x axis
  double claude = 0;
  double codex = 0;

  double stacked() const { return claude + codex; }
  friend bool operator==(const BarGroup&, const BarGroup&) = default;
};

// A bar per bucket of `report`, in order: each provider's dollars when `cost`, otherwise its
// token total (reasoning is inside output and not counted again); 0 for a provider without
// events in the bucket.
std::vector<BarGroup> barGroups(const Report& report, bool cost);

// The tallest stack of `groups`; 0 when there are none.
double largestStack(const std::vector<BarGroup>& groups);

}  // namespace brimwell
