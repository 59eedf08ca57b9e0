// Keeps the combined event list: every response once, in time order.
#pragma once

#include <vector>

#include "core/model/event.h"

namespace brimwell {

// Appends `added` (events new to their files) to `combined`, keeping the time order; events
// with equal times keep the ones already in `combined` first. Returns false, leaving
// `combined` untouched, when a key repeats within `added` or is already in `combined`: the
// caller must then rebuild the list from all file states.
bool appendEvents(std::vector<Event>& combined, std::vector<Event> added);

// Builds the combined list from the events of every file, in the order given: one event per
// key, later copies folded into the first with Event::absorb, then a stable sort by time.
std::vector<Event> combineEvents(const std::vector<const std::vector<Event>*>& files);

}  // namespace brimwell
