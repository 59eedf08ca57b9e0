// Combining every file's events: numbering them, finding the repeated keys shard by shard,
// the time order and filling the list, each spread over threads.
#include "core/index/combine_events.h"

#include <sys/mman.h>

#include <algorithm>
#include <bit>
#include <utility>

#include <boost/unordered/unordered_flat_map.hpp>

#include "core/index/keyed_sort.h"
#include "core/index/reconcile.h"
#include "core/index/thread_pool.h"

namespace brimwell {
namespace {

// Enough work in a chunk that taking it costs nothing next to doing it.
constexpr size_t kFilesPerChunk = 32;
constexpr size_t kEventsPerChunk = 16384;
// Shards of the keys: enough that each one's table stays in a processor's cache.
constexpr int kShardBits = 6;

// Keys are digests, but the shard comes from mixed bits all the same, so that any keys
// spread evenly.
size_t shardOf(uint64_t key) {
  return static_cast<size_t>((key * 0x9e3779b97f4a7c15) >> (64 - kShardBits));
}

// The first write to each page of new memory costs the system more than the write itself:
// for a long list, the threads ask for the pages ahead, in parallel. Where the system cannot
// (before Linux 5.14) the pages come on first use as usual.
void prefault(const void* memory, size_t bytes, ThreadPool* pool, size_t workers) {
  constexpr uintptr_t kPage = 4096;
  constexpr size_t kChunk = size_t{1} << 20;
  if (bytes < kChunk) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(memory) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(memory) + bytes) & ~(kPage - 1);
  ThreadPool::forEachChunk(pool, workers, end - begin, kChunk, [&](size_t from, size_t to) {
    ::madvise(reinterpret_cast<void*>(begin + from), to - from, MADV_POPULATE_WRITE);
  });
}

// One combine's work in progress, step by step. Each step frees what later ones no longer
// need, so that the peak stays where it was with one long function.
struct Combining {
  std::span<const std::span<const Event>> files;
  ThreadPool* pool;
  size_t workers;

  // Every event's number, files one after another: the order in which keys are met.
  // firstOfFile[f] is the number of file f's first event; the last entry is the total.
  std::vector<size_t> firstOfFile;
  size_t total = 0;
  ScratchVector<const Event*> eventAt;
  ScratchVector<uint64_t> times;  // by number: timeKey of the event's (folded) time

  // By shard: (event, the first event of its key) for each event whose key came before.
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> repeats;
  // The first event of each repeated key, with every later one absorbed into it.
  boost::unordered_flat_map<uint32_t, Event> folded;
  std::vector<bool> repeated;  // by number: a later event of a key met before
  std::vector<bool> isFolded;  // by number: in `folded`

  // The first event of each key, in the list's order.
  KeyedIndices order;
  // By number: the place in the list of the event's key.
  ScratchVector<uint32_t> placeOf;

  KeyedIndices numberEvents();
  void findRepeats(KeyedIndices keys);
  void foldRepeats();
  void orderByTime();
  void fillList(std::vector<Event>& events);
  std::vector<std::vector<uint32_t>> positionsByFile();
};

// Numbers every event, files one after another, and notes where each one is and its time;
// returns each event's key with its number.
KeyedIndices Combining::numberEvents() {
  firstOfFile.assign(files.size() + 1, 0);
  for (size_t f = 0; f < files.size(); ++f) firstOfFile[f + 1] = firstOfFile[f] + files[f].size();
  total = firstOfFile.back();
  eventAt = ScratchVector<const Event*>(total);
  times = ScratchVector<uint64_t>(total);
  KeyedIndices keys(total);
  ThreadPool::forEachChunk(pool, workers, files.size(), kFilesPerChunk,
                           [&](size_t first, size_t end) {
                             for (size_t f = first; f < end; ++f) {
                               size_t n = firstOfFile[f];
                               for (const Event& event : files[f]) {
                                 eventAt[n] = &event;
                                 keys[n] = {event.key, static_cast<uint32_t>(n)};
                                 times[n] = timeKey(event.time);
                                 ++n;
                               }
                             }
                           });
  return keys;
}

// The repeated keys: the keys split into shards, each shard's in the order they were met,
// then each shard looked at on its own with a table small enough for a cache.
void Combining::findRepeats(KeyedIndices keys) {
  const Buckets shards = splitStably(
      keys, size_t{1} << kShardBits, [](const KeyedIndex& item) { return shardOf(item.key); }, pool,
      workers);
  KeyedIndices().swap(keys);
  repeats.resize(shards.start.size() - 1);
  ThreadPool::forEachChunk(pool, workers, repeats.size(), 1, [&](size_t shard, size_t) {
    const uint32_t begin = shards.start[shard];
    const uint32_t end = shards.start[shard + 1];
    boost::unordered_flat_map<uint64_t, uint32_t> firstOf;
    firstOf.reserve(end - begin);
    for (uint32_t i = begin; i < end; ++i) {
      const auto [it, isFirst] = firstOf.try_emplace(shards.items[i].key, shards.items[i].index);
      if (!isFirst) repeats[shard].emplace_back(shards.items[i].index, it->second);
    }
  });
}

// Few keys repeat: their events are folded here, in the order they were met, and the time
// of each folded event is its earliest.
void Combining::foldRepeats() {
  repeated.assign(total, false);
  isFolded.assign(total, false);
  for (const auto& shard : repeats) {
    for (const auto& [n, first] : shard) {
      folded.try_emplace(first, *eventAt[first]).first->second.absorb(*eventAt[n]);
      repeated[n] = true;
      isFolded[first] = true;
    }
  }
  for (const auto& [first, event] : folded) times[first] = timeKey(event.time);
}

// The time order of the first event of each key; at equal times the one met first. Each
// chunk of events counts its first events, then writes them after the earlier chunks' ones.
void Combining::orderByTime() {
  std::vector<size_t> firstsBefore((total + kEventsPerChunk - 1) / kEventsPerChunk + 1, 0);
  ThreadPool::forEachChunk(pool, workers, total, kEventsPerChunk, [&](size_t first, size_t end) {
    size_t count = 0;
    for (size_t n = first; n < end; ++n) count += repeated[n] ? 0 : 1;
    firstsBefore[first / kEventsPerChunk + 1] = count;
  });
  for (size_t c = 1; c < firstsBefore.size(); ++c) firstsBefore[c] += firstsBefore[c - 1];
  order = KeyedIndices(firstsBefore.back());
  ThreadPool::forEachChunk(pool, workers, total, kEventsPerChunk, [&](size_t first, size_t end) {
    size_t k = firstsBefore[first / kEventsPerChunk];
    for (size_t n = first; n < end; ++n) {
      if (!repeated[n]) order[k++] = {times[n], static_cast<uint32_t>(n)};
    }
  });
  ScratchVector<uint64_t>().swap(times);
  sortByKey(order, pool, workers);
}

// The list, each place filled from its event where it lies. The events are read in no
// order of memory: the ones a few places ahead are asked for early, so that the reads
// overlap instead of waiting on each other.
void Combining::fillList(std::vector<Event>& events) {
  events.reserve(withHeadroom(order.size()));
  prefault(events.data(), order.size() * sizeof(Event), pool, workers);
  events.resize(order.size());
  placeOf = ScratchVector<uint32_t>(total);
  ThreadPool::forEachChunk(
      pool, workers, order.size(), kEventsPerChunk, [&](size_t first, size_t end) {
        constexpr size_t kAhead = 8;
        for (size_t k = first; k < end; ++k) {
          if (k + kAhead < end) {
            const auto* ahead = reinterpret_cast<const char*>(eventAt[order[k + kAhead].index]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + sizeof(Event) - 1);
          }
          const uint32_t n = order[k].index;
          events[k] = isFolded[n] ? folded.at(n) : *eventAt[n];
          placeOf[n] = static_cast<uint32_t>(k);
        }
      });
  for (const auto& shard : repeats) {
    for (const auto& [n, first] : shard) placeOf[n] = placeOf[first];
  }
}

// Each file's events' places in the list, in the file's order.
std::vector<std::vector<uint32_t>> Combining::positionsByFile() {
  std::vector<std::vector<uint32_t>> positions(files.size());
  ThreadPool::forEachChunk(
      pool, workers, files.size(), kFilesPerChunk, [&](size_t first, size_t end) {
        for (size_t f = first; f < end; ++f) {
          positions[f].assign(placeOf.begin() + static_cast<ptrdiff_t>(firstOfFile[f]),
                              placeOf.begin() + static_cast<ptrdiff_t>(firstOfFile[f + 1]));
        }
      });
  return positions;
}

}  // namespace

CombinedEvents combineEvents(std::span<const std::span<const Event>> files, ThreadPool* pool,
                             size_t workers) {
  Combining combining;
  combining.files = files;
  combining.pool = pool;
  combining.workers = workers;
  combining.findRepeats(combining.numberEvents());
  combining.foldRepeats();
  combining.orderByTime();
  CombinedEvents out;
  combining.fillList(out.events);
  out.positions = combining.positionsByFile();
  return out;
}

}  // namespace brimwell
