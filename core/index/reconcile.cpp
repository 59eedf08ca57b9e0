// Incremental and full reconciliation of the combined event list.
#include "core/index/reconcile.h"

#include <algorithm>
#include <boost/unordered/unordered_flat_map.hpp>
#include <boost/unordered/unordered_flat_set.hpp>

namespace brimwell {
namespace {

bool earlier(const Event& a, const Event& b) { return a.time < b.time; }

}  // namespace

bool appendEvents(std::vector<Event>& combined, std::vector<Event> added) {
  if (added.empty()) return true;
  boost::unordered_flat_set<uint64_t> keys;
  keys.reserve(added.size());
  for (const Event& event : added) {
    if (!keys.insert(event.key).second) return false;
  }
  for (const Event& event : combined) {
    if (keys.count(event.key)) return false;
  }
  std::stable_sort(added.begin(), added.end(), earlier);

  if (combined.empty() || !(added.front().time < combined.back().time)) {
    combined.insert(combined.end(), std::make_move_iterator(added.begin()),
                    std::make_move_iterator(added.end()));
    return true;
  }
  std::vector<Event> merged;
  merged.reserve(combined.size() + added.size());
  auto next = added.begin();
  for (Event& kept : combined) {
    while (next != added.end() && next->time < kept.time) merged.push_back(std::move(*next++));
    merged.push_back(std::move(kept));
  }
  merged.insert(merged.end(), std::make_move_iterator(next), std::make_move_iterator(added.end()));
  combined = std::move(merged);
  return true;
}

std::vector<Event> combineEvents(const std::vector<const std::vector<Event>*>& files) {
  size_t expected = 0;
  for (const auto* events : files) expected += events->size();

  // First pass: one slot per key, holding the first copy seen and later copies folded in.
  // Copies are made only for keys seen twice; everything else is copied once, at the end,
  // straight into its sorted place.
  struct Slot {
    const Event* first;
    int64_t merged;  // index into `merges`, or -1
  };
  std::vector<Slot> slots;
  slots.reserve(expected);
  std::vector<Event> merges;
  boost::unordered_flat_map<uint64_t, size_t> position;
  position.reserve(expected);
  for (const auto* events : files) {
    for (const Event& event : *events) {
      const auto [it, inserted] = position.try_emplace(event.key, slots.size());
      if (inserted) {
        slots.push_back({&event, -1});
        continue;
      }
      Slot& slot = slots[it->second];
      if (slot.merged < 0) {
        slot.merged = static_cast<int64_t>(merges.size());
        merges.push_back(*slot.first);
      }
      merges[static_cast<size_t>(slot.merged)].absorb(event);
    }
  }
  auto eventOf = [&](const Slot& slot) -> const Event& {
    return slot.merged < 0 ? *slot.first : merges[static_cast<size_t>(slot.merged)];
  };

  // Second pass: order the slots by time (stable: first appearance breaks ties), then copy.
  std::vector<std::pair<Instant, size_t>> order;
  order.reserve(slots.size());
  for (size_t i = 0; i < slots.size(); ++i) order.emplace_back(eventOf(slots[i]).time, i);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Event> result;
  result.reserve(order.size());
  for (const auto& [time, i] : order) result.push_back(eventOf(slots[i]));
  return result;
}

}  // namespace brimwell
