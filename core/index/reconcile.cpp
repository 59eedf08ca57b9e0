// Incremental and full reconciliation of the combined event list.
#include "core/index/reconcile.h"

#include <algorithm>
#include <boost/unordered/unordered_flat_map.hpp>
#include <boost/unordered/unordered_flat_set.hpp>
#include <cstdint>

namespace brimwell {
namespace {

bool earlier(const Event& a, const Event& b) { return a.time < b.time; }

}  // namespace

std::optional<std::vector<Event>> prepareAppend(std::span<const Event> combined,
                                                std::vector<Event> added) {
  boost::unordered_flat_set<uint64_t> keys;
  keys.reserve(added.size());
  for (const Event& event : added) {
    if (!keys.insert(event.key).second) return std::nullopt;
  }
  for (const Event& event : combined) {
    if (keys.contains(event.key)) return std::nullopt;
  }
  std::stable_sort(added.begin(), added.end(), earlier);
  return added;
}

bool appendsAtEnd(std::span<const Event> combined, std::span<const Event> sortedAdded) {
  return combined.empty() || sortedAdded.empty() ||
         !(sortedAdded.front().time < combined.back().time);
}

std::vector<Event> mergeEvents(std::span<const Event> combined,
                               std::span<const Event> sortedAdded) {
  std::vector<Event> merged;
  merged.reserve(withHeadroom(combined.size() + sortedAdded.size()));
  auto next = sortedAdded.begin();
  for (const Event& kept : combined) {
    while (next != sortedAdded.end() && next->time < kept.time) merged.push_back(*next++);
    merged.push_back(kept);
  }
  merged.insert(merged.end(), next, sortedAdded.end());
  return merged;
}

void EventCombiner::reserve(size_t events) {
  result_.reserve(withHeadroom(events));
  position_.reserve(events);
}

void EventCombiner::add(const std::vector<Event>& events) {
  for (const Event& event : events) {
    const auto [it, inserted] = position_.try_emplace(event.key, result_.size());
    if (inserted) {
      result_.push_back(event);
    } else {
      result_[it->second].absorb(event);
    }
  }
}

std::vector<Event> EventCombiner::finish() && {
  std::vector<Event> result = std::move(result_);
  position_ = {};
  if (result.capacity() < withHeadroom(result.size())) result.reserve(withHeadroom(result.size()));
  // Time order (stable: first appearance breaks ties), by sorting small (time, position)
  // pairs and moving each event once along the cycles of that permutation; moving the large
  // events themselves through a sort would cost far more.
  std::vector<std::pair<Instant, size_t>> order;
  order.reserve(result.size());
  for (size_t i = 0; i < result.size(); ++i) order.emplace_back(result[i].time, i);
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  constexpr size_t kPlaced = SIZE_MAX;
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
  return result;
}

std::vector<Event> combineEvents(const std::vector<const std::vector<Event>*>& files) {
  EventCombiner combiner;
  size_t expected = 0;
  for (const auto* events : files) expected += events->size();
  combiner.reserve(expected);
  for (const auto* events : files) combiner.add(*events);
  return std::move(combiner).finish();
}

}  // namespace brimwell
