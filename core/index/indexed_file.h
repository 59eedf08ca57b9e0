// A session file as the index keeps it between refreshes: its events are held by the list.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/model/event.h"
#include "core/readers/file_state.h"

namespace brimwell {

// Every event is kept once, in the index's combined list; a file keeps where its events are
// in that list, and its own record of the few that differ from the combined one (a response
// that several files carry is combined from all their records, and a later refresh may need
// each file's own record again). Positions are 32-bit: four billion events would take far
// more memory than a machine running this has.
//
// Not thread-safe; the index changes files under its lock. Reading a placed file's events
// while nobody changes it, or the list, is safe from any thread.
struct IndexedFile {
  // The reader state. Its events are empty once the file is placed in the list; a state read
  // or loaded by the refresh under way holds them until the refresh places it.
  FileState state;
  // Where each event of the file is in the combined list, in the file's order. While the
  // state holds events, the positions of those of its leading events that were placed before.
  std::vector<uint32_t> positions;
  // The file's own record of each event whose combined event differs from it, by index in the
  // file, in index order.
  std::vector<std::pair<uint32_t, Event>> own;
  // Bytes read into the state since the cache last got it: a refresh told a file grew by a
  // response leaves storing it to a later refresh (see UsageIndex::planReads). The cache's
  // older state stays a valid place for a start to read on from.
  int64_t unstoredBytes = 0;

  // The file's events, from `list`: the list its positions are for. Replaces `out`.
  void eventsInto(std::span<const Event> list, std::vector<Event>& out) const;
  // The state with its events, from `list` as above.
  FileState fullState(std::span<const Event> list) const;
  // Places the file: `events` are its events and `at` where each of them now is in `list`.
  // Keeps the records that differ from the list's, takes `at` as the positions and drops the
  // events the state held.
  void place(std::span<const Event> list, std::vector<uint32_t> at, std::span<const Event> events);
};

// Whether two records are the same to the bit: doubles compared by their bits, so that a
// record read back from the list encodes exactly as the file's own would.
bool sameRecord(const Event& a, const Event& b);

}  // namespace brimwell
