// Bar values of a report.
#include "app/dashboard/bar_group.h"

#include <algorithm>

namespace brimwell {

// Flattens a report into one bar per bucket and finds the tallest. A bar's id is its bucket's
// index, so the order must stay that of the report.
std::vector<BarGroup> barGroups(const Report& report, bool cost) {
  const auto value = [cost](const Bucket& bucket, Provider provider) {
    const Totals* totals = bucket.byProvider.find(provider);
    if (totals == nullptr) return 0.0;
    return cost ? totals->dollars : static_cast<double>(totals->tokens.total());
  };
  std::vector<BarGroup> groups;
  groups.reserve(report.buckets.size());
  for (size_t i = 0; i < report.buckets.size(); ++i) {
    const Bucket& bucket = report.buckets[i];
    groups.push_back(
        {static_cast<int>(i), value(bucket, Provider::claude), value(bucket, Provider::codex)});
  }
  return groups;
}

double largestStack(const std::vector<BarGroup>& groups) {
  double largest = 0;
  // Compares both providers' sum: bars of 300 + 200 and 400 + 0 give 500.
  for (const BarGroup& group : groups) largest = std::max(largest, group.stacked());
  return largest;
}

}  // namespace brimwell
