// Reading a placed file's events back from the list, and placing a file's events in it.
#include "core/index/indexed_file.h"

#include <bit>

namespace brimwell {

// Splits a file's events into positions in a shared list plus the few records that differ from it,
// and joins them again; positions, own records and list must belong together.
bool sameRecord(const Event& a, const Event& b) {
  return a.key == b.key &&
         std::bit_cast<uint64_t>(a.time.seconds) == std::bit_cast<uint64_t>(b.time.seconds) &&
         a.model == b.model && a.provider == b.provider && a.tokens == b.tokens;
}

void IndexedFile::eventsInto(std::span<const Event> list, std::vector<Event>& out) const {
  out.resize(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) out[i] = list[positions[i]];
  // Runs after the copy from the list, so that the file's own record replaces the combined one.
  for (const auto& [index, event] : own) out[index] = event;
}

FileState IndexedFile::fullState(std::span<const Event> list) const {
  FileState full = state;
  eventsInto(list, full.events);
  return full;
}

void IndexedFile::place(std::span<const Event> list, std::vector<uint32_t> at,
                        std::span<const Event> events) {
  std::vector<std::pair<uint32_t, Event>> differing;
  for (size_t i = 0; i < events.size(); ++i) {
    if (!sameRecord(events[i], list[at[i]]))
      differing.emplace_back(static_cast<uint32_t>(i), events[i]);
  }
  own = std::move(differing);
  positions = std::move(at);
  // Swapping frees the memory, which clear() would keep; it comes last because `events` may view
  // this vector.
  std::vector<Event>().swap(state.events);
}

}  // namespace brimwell
