// Which windows of a plan are still running, in display order.
#include "core/model/plan.h"

#include <algorithm>

namespace brimwell {

std::vector<WindowLimit> Plan::active(Instant date) const {
  std::vector<WindowLimit> kept;
  for (const auto& window : windows) {
    if (window.reset > date) kept.push_back(window);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const WindowLimit& a, const WindowLimit& b) {
    if (a.title.has_value() != b.title.has_value()) return !a.title.has_value();
    if (a.used != b.used) return a.used > b.used;
    return a.minutes < b.minutes;
  });
  return kept;
}

}  // namespace brimwell
