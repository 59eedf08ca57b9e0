// Keeps the combined event list: every response once, in time order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/model/event.h"

namespace brimwell {

// The order in which the events new to their files join `combined`: indices into `added`,
// by time (stable). Nothing when a key repeats within `added` or is already in `combined`:
// the list must then be rebuilt from all file states.
std::optional<std::vector<uint32_t>> appendOrder(std::span<const Event> combined,
                                                 std::span<const Event> added);

// Whether the new events, in `order`, all go after the end of `combined` (equal times
// included: an event already in the list stays first).
bool appendsAtEnd(std::span<const Event> combined, std::span<const Event> added,
                  std::span<const uint32_t> order);

// A new list of `combined` and the new events, in time order, and where each event went.
struct Merged {
  std::vector<Event> events;      // capacity as withHeadroom() gives for its size
  std::vector<uint32_t> oldAt;    // the new position of each event of `combined`
  std::vector<uint32_t> addedAt;  // the new position of each event of `added`
};

// Merges `added`, taken in `order`, into `combined`; at equal times the events of `combined`
// come first.
Merged mergeEvents(std::span<const Event> combined, std::span<const Event> added,
                   std::span<const uint32_t> order);

// The indices of `events` in time order (stable: at equal times, the lower index first; -0
// and 0 are equal times).
std::vector<uint32_t> timeOrder(std::span<const Event> events);

// The capacity to give a combined list of `size` events, so that the events of many later
// refreshes can be appended without moving it. Capacity no event has reached costs address
// space only: the pages are never touched.
constexpr size_t withHeadroom(size_t size) { return size + size / 8 + 256; }

}  // namespace brimwell
