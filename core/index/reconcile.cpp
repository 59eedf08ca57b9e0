// Incremental and full reconciliation of the combined event list.
#include "core/index/reconcile.h"

#include <algorithm>
#include <boost/unordered/unordered_flat_set.hpp>
#include <numeric>

namespace brimwell {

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
  std::vector<uint32_t> order(added.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return added[a].time < added[b].time; });
  return order;
}

bool appendsAtEnd(std::span<const Event> combined, std::span<const Event> added,
                  std::span<const uint32_t> order) {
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
  size_t next = 0;
  for (size_t i = 0; i < combined.size(); ++i) {
    while (next < order.size() && added[order[next]].time < combined[i].time) place(order[next++]);
    merged.oldAt[i] = static_cast<uint32_t>(merged.events.size());
    merged.events.push_back(combined[i]);
  }
  while (next < order.size()) place(order[next++]);
  return merged;
}

void EventCombiner::reserve(size_t events) {
  result_.reserve(withHeadroom(events));
  slot_.reserve(events);
}

void EventCombiner::add(std::span<const Event> events, std::vector<uint32_t>& slots) {
  slots.reserve(slots.size() + events.size());
  for (const Event& event : events) {
    const auto [it, inserted] = slot_.try_emplace(event.key, static_cast<uint32_t>(result_.size()));
    if (inserted) {
      result_.push_back(event);
    } else {
      result_[it->second].absorb(event);
    }
    slots.push_back(it->second);
  }
}

EventCombiner::Combined EventCombiner::finish() && {
  Combined out;
  out.events = std::move(result_);
  slot_ = {};
  std::vector<Event>& result = out.events;
  if (result.capacity() < withHeadroom(result.size())) result.reserve(withHeadroom(result.size()));
  // Time order (stable: first appearance breaks ties), by sorting small (time, slot) pairs
  // and moving each event once along the cycles of that permutation; moving the large events
  // themselves through a sort would cost far more.
  std::vector<std::pair<Instant, uint32_t>> order;
  order.reserve(result.size());
  for (size_t i = 0; i < result.size(); ++i) {
    order.emplace_back(result[i].time, static_cast<uint32_t>(i));
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  out.placeOf.resize(result.size());
  for (size_t k = 0; k < order.size(); ++k) out.placeOf[order[k].second] = static_cast<uint32_t>(k);
  constexpr uint32_t kPlaced = UINT32_MAX;
  for (size_t start = 0; start < order.size(); ++start) {
    if (order[start].second == kPlaced || order[start].second == start) continue;
    // result[k] must become the event now at order[k].second.
    Event carried = std::move(result[start]);
    size_t k = start;
    for (;;) {
      const size_t from = order[k].second;
      order[k].second = kPlaced;
      if (from == start) {
        result[k] = std::move(carried);
        break;
      }
      result[k] = std::move(result[from]);
      k = from;
    }
  }
  return out;
}

}  // namespace brimwell
