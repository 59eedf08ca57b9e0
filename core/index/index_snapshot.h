// The index as a whole, in one binary file: what a new process starts from instead of
// decoding every file's cached state and combining their events again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/index/indexed_file.h"
#include "core/model/event.h"
#include "core/model/provider.h"

namespace brimwell {

// The combined list and every file placed in it, by identity, as an index holds them after a
// refresh: decoded straight into the index's own containers, so that a new index takes them
// over without a copy.
struct IndexSnapshot {
  std::vector<Event> events;  // capacity as withHeadroom() gives for its size
  std::unordered_map<uint64_t, IndexedFile> files;
};

// A file of the index as the encoder reads it, without copying it.
struct PlacedFile {
  uint64_t identity = 0;
  Provider provider = Provider::claude;
  const IndexedFile* file = nullptr;
};

// The binary form, in native byte order (the file never leaves the machine; one of the other
// order fails the version check): a version line and the byte-order mark, the number of events
// and the length of the tail; then every event as a record laid out as Event is in memory, its
// model a number into the tail's table and its padding zero, so that a load reads the records
// straight into the list; then the tail: the model names once, then each file's identity,
// provider, state without events in the cache's JSON form, positions and own records. Nothing
// when a state cannot be encoded (a non-finite double) or a file still holds events not placed
// in the list. Throws nothing but std::bad_alloc.
std::optional<std::string> encodeIndexSnapshot(std::span<const Event> events,
                                               std::span<const PlacedFile> files);

// What the fixed-size head of a snapshot gives: kSnapshotHeadSize bytes, then `events` records
// of sizeof(Event) bytes, then `tail` bytes.
struct SnapshotHead {
  uint64_t events = 0;
  uint64_t tail = 0;
};
constexpr size_t kSnapshotHeadSize = 26 + 4 + 8 + 8;
// The head of `head`, its first kSnapshotHeadSize bytes; nothing for another version or order.
std::optional<SnapshotHead> decodeSnapshotHead(std::string_view head);

// The snapshot from its records, read into `events` as they are in the file, and its tail, or
// nothing unless they hang together: every position and model number within its list, each
// file's events of the provider written for it, its own records of the keys at their positions
// and in order, every state passing FileState::isValid for that provider and holding no events,
// no identity twice. Throws nothing but std::bad_alloc.
std::optional<IndexSnapshot> decodeSnapshotRecords(std::vector<Event> events,
                                                   std::string_view tail);

// The whole of encodeIndexSnapshot's bytes, as above.
std::optional<IndexSnapshot> decodeIndexSnapshot(std::string_view bytes);

}  // namespace brimwell
