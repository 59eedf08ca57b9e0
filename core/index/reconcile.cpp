// Incremental and full reconciliation of the combined event list.
#include "core/index/reconcile.h"

#include <algorithm>
#include <array>
#include <bit>
#include <boost/unordered/unordered_flat_set.hpp>
#include <numeric>
#include <utility>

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
  return timeOrder(added);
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
  slot_ = {};
  const std::vector<uint32_t> order = timeOrder(result_);
  // Each event is read where it is and written in its place in a new list, with the events a
  // few places ahead already on their way from memory, so that the reads of a list of
  // millions overlap instead of waiting on each other: about twice as fast as moving them in
  // place along the cycles of the permutation, where each read waits for the one before. The
  // price is a second copy of the list for as long as this takes; a first refresh needs as
  // much anyway while `result_` grows.
  constexpr size_t kAhead = 8;
  Combined out;
  out.events.reserve(withHeadroom(result_.size()));
  out.placeOf.resize(result_.size());
  for (size_t k = 0; k < order.size(); ++k) {
    if (k + kAhead < order.size()) {
      const char* ahead = reinterpret_cast<const char*>(&result_[order[k + kAhead]]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + sizeof(Event) - 1);
    }
    out.placeOf[order[k]] = static_cast<uint32_t>(k);
    out.events.push_back(result_[order[k]]);
  }
  std::vector<Event>().swap(result_);
  return out;
}

namespace {

// The bits of a time as an unsigned number that sorts as the time does under <: -0 as 0,
// negative times before positive ones.
uint64_t sortable(Instant time) {
  const double seconds = time.seconds == 0 ? 0.0 : time.seconds;
  const uint64_t bits = std::bit_cast<uint64_t>(seconds);
  return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
}

}  // namespace

std::vector<uint32_t> timeOrder(std::span<const Event> events) {
  std::vector<uint32_t> order(events.size());
  std::iota(order.begin(), order.end(), 0u);
  if (events.size() < 1024) {
    std::stable_sort(order.begin(), order.end(),
                     [&](uint32_t a, uint32_t b) { return events[a].time < events[b].time; });
    return order;
  }
  // A least-significant-digit radix sort of (time bits, index): stable, and a few passes over
  // small pairs instead of a comparison sort's many. Digits every key shares are skipped.
  struct Keyed {
    uint64_t key;
    uint32_t index;
  };
  constexpr int kBits = 11;
  constexpr int kDigits = (64 + kBits - 1) / kBits;
  constexpr size_t kBuckets = size_t{1} << kBits;
  std::vector<Keyed> from(events.size()), to(events.size());
  std::vector<std::array<uint32_t, kBuckets>> counts(kDigits);
  for (auto& count : counts) count.fill(0);
  for (size_t i = 0; i < events.size(); ++i) {
    from[i] = {sortable(events[i].time), static_cast<uint32_t>(i)};
    for (int d = 0; d < kDigits; ++d) ++counts[d][(from[i].key >> (d * kBits)) & (kBuckets - 1)];
  }
  for (int d = 0; d < kDigits; ++d) {
    std::array<uint32_t, kBuckets>& count = counts[d];
    if (std::any_of(count.begin(), count.end(), [&](uint32_t c) { return c == events.size(); })) {
      continue;  // every key has the same digit here
    }
    uint32_t next = 0;
    for (uint32_t& c : count) next += std::exchange(c, next);
    for (const Keyed& item : from) to[count[(item.key >> (d * kBits)) & (kBuckets - 1)]++] = item;
    from.swap(to);
  }
  for (size_t i = 0; i < from.size(); ++i) order[i] = from[i].index;
  return order;
}

}  // namespace brimwell
