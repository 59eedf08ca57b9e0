// Keeps the combined event list: every response once, in time order.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

#include "core/model/event.h"

namespace brimwell {

// The events new to their files, sorted by time (stable), ready to join `combined`; nothing
// when a key repeats within `added` or is already in `combined`: the list must then be
// rebuilt from all file states.
std::optional<std::vector<Event>> prepareAppend(std::span<const Event> combined,
                                                std::vector<Event> added);

// Whether sorted new events all go after the end of `combined` (equal times included: an
// event already in the list stays first).
bool appendsAtEnd(std::span<const Event> combined, std::span<const Event> sortedAdded);

// A new list of `combined` and sorted new events, in time order; at equal times the events
// of `combined` come first. The result has the capacity withHeadroom() gives for its size.
std::vector<Event> mergeEvents(std::span<const Event> combined, std::span<const Event> sortedAdded);

// Builds the combined list from the events of every file, in the order given: one event per
// key, later copies folded into the first with Event::absorb, then a stable sort by time.
// The result has the capacity withHeadroom() gives for its size.
std::vector<Event> combineEvents(const std::vector<const std::vector<Event>*>& files);

// The same, a file at a time, so that a refresh can fold each file in as soon as it is read
// and leave only the sort for the end.
class EventCombiner {
 public:
  // Room for about `events` events, when known.
  void reserve(size_t events);
  void add(const std::vector<Event>& events);
  std::vector<Event> finish() &&;

 private:
  std::vector<Event> result_;  // one event per key, in order of first appearance
  boost::unordered_flat_map<uint64_t, size_t> position_;
};

// The capacity to give a combined list of `size` events, so that the events of many later
// refreshes can be appended without moving it.
constexpr size_t withHeadroom(size_t size) { return size + size / 8 + 256; }

}  // namespace brimwell
