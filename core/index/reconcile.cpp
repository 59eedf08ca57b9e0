// Incremental and full reconciliation of the combined event list.
#include "core/index/reconcile.h"

#include <algorithm>
#include <boost/unordered/unordered_flat_set.hpp>
#include <utility>

#include "core/index/keyed_sort.h"

namespace brimwell {

// Works out how new events join a list sorted by time, and merges them. appendOrder() gives the
// order that appendsAtEnd() tests and mergeEvents() walks, or nothing when a key occurs twice.
// Both rely on the list and the order being sorted already and do not check it.
std::optional<std::vector<uint32_t>> appendOrder(std::span<const Event> combined,
                                                 std::span<const Event> added) {
  boost::unordered_flat_set<uint64_t> keys;
  keys.reserve(added.size());
  for (const Event& event : added) {
    if (!keys.insert(event.key).second) return std::nullopt;
  }
  for (const Event& event : combined) {
    if (keys.contains(event.key)) return std::nullopt;
  }
  return timeOrder(added);
}

bool appendsAtEnd(std::span<const Event> combined, std::span<const Event> added,
                  std::span<const uint32_t> order) {
  // Only the earliest new event matters: after a list ending at 50, times 50 and 60 append, but 49
  // does not.
  return combined.empty() || order.empty() || !(added[order.front()].time < combined.back().time);
}

Merged mergeEvents(std::span<const Event> combined, std::span<const Event> added,
                   std::span<const uint32_t> order) {
  Merged merged;
  merged.events.reserve(withHeadroom(combined.size() + added.size()));
  merged.oldAt.resize(combined.size());
  merged.addedAt.resize(added.size());
  const auto place = [&](uint32_t index) {
    merged.addedAt[index] = static_cast<uint32_t>(merged.events.size());
    merged.events.push_back(added[index]);
  };
  // Old times 10, 20 and new times 20, 5 in order {1, 0} give 5, 10, 20, 20, with oldAt {1, 2} and
  // addedAt {3, 0}.
  size_t next = 0;
  for (size_t i = 0; i < combined.size(); ++i) {
    while (next < order.size() && added[order[next]].time < combined[i].time) place(order[next++]);
    merged.oldAt[i] = static_cast<uint32_t>(merged.events.size());
    merged.events.push_back(combined[i]);
  }
  while (next < order.size()) place(order[next++]);
  return merged;
}

std::vector<uint32_t> timeOrder(std::span<const Event> events) {
  KeyedIndices slots(events.size());
  for (size_t i = 0; i < events.size(); ++i) {
    // Sorting small keys with their indices spares moving whole events.
    slots[i] = {timeKey(events[i].time), static_cast<uint32_t>(i)};
  }
  sortByKey(slots);
  std::vector<uint32_t> order(events.size());
  for (size_t i = 0; i < slots.size(); ++i) order[i] = slots[i].index;
  return order;
}

}  // namespace brimwell
