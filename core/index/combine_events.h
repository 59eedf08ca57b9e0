// Builds the combined event list from every file's events, on several threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/model/event.h"

namespace brimwell {

class ThreadPool;

struct CombinedEvents {
  std::vector<Event> events;  // capacity as withHeadroom() gives for its size
  // By file, in the order given: where each of its events is in `events`.
  std::vector<std::vector<uint32_t>> positions;
};

// The combined list of the events of `files`: one event per key, the later copies (files in
// the order given, each in its own order) folded into the first with Event::absorb, in time
// order, and at equal times the key met first first. Works on this thread and on up to
// `workers - 1` threads of `pool` (none when it is null). Fewer than 2^32 events in all.
// Throws std::bad_alloc, and only that, when memory runs out.
CombinedEvents combineEvents(std::span<const std::span<const Event>> files, ThreadPool* pool,
                             size_t workers);

}  // namespace brimwell
