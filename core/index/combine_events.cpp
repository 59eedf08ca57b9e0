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

}  // namespace

CombinedEvents combineEvents(std::span<const std::span<const Event>> files, ThreadPool* pool,
                             size_t workers) {
  // Every event gets a number, files one after another: the order in which keys are met.
  std::vector<size_t> firstOfFile(files.size() + 1, 0);
  for (size_t f = 0; f < files.size(); ++f) firstOfFile[f + 1] = firstOfFile[f] + files[f].size();
  const size_t total = firstOfFile.back();
  ScratchVector<const Event*> eventAt(total);
  KeyedIndices keys(total);
  ScratchVector<uint64_t> times(total);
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

  // The repeated keys: the keys split into shards, each shard's in the order they were met,
  // then each shard looked at on its own with a table small enough for a cache.
  const Buckets shards = splitStably(
      keys, size_t{1} << kShardBits, [](const KeyedIndex& item) { return shardOf(item.key); }, pool,
      workers);
  KeyedIndices().swap(keys);
  // By shard: (event, the first event of its key) for each event whose key came before.
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> repeats(shards.start.size() - 1);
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

  // Few keys repeat: their events are folded here, in the order they were met, and the time
  // of each folded event is its earliest.
  boost::unordered_flat_map<uint32_t, Event> folded;
  std::vector<bool> repeated(total, false);
  std::vector<bool> isFolded(total, false);
  for (const auto& shard : repeats) {
    for (const auto& [n, first] : shard) {
      folded.try_emplace(first, *eventAt[first]).first->second.absorb(*eventAt[n]);
      repeated[n] = true;
      isFolded[first] = true;
    }
  }
  for (const auto& [first, event] : folded) times[first] = timeKey(event.time);

  // The time order of the first event of each key; at equal times the one met first. Each
  // chunk of events counts its first events, then writes them after the earlier chunks' ones.
  std::vector<size_t> firstsBefore((total + kEventsPerChunk - 1) / kEventsPerChunk + 1, 0);
  ThreadPool::forEachChunk(pool, workers, total, kEventsPerChunk, [&](size_t first, size_t end) {
    size_t count = 0;
    for (size_t n = first; n < end; ++n) count += repeated[n] ? 0 : 1;
    firstsBefore[first / kEventsPerChunk + 1] = count;
  });
  for (size_t c = 1; c < firstsBefore.size(); ++c) firstsBefore[c] += firstsBefore[c - 1];
  KeyedIndices order(firstsBefore.back());
  ThreadPool::forEachChunk(pool, workers, total, kEventsPerChunk, [&](size_t first, size_t end) {
    size_t k = firstsBefore[first / kEventsPerChunk];
    for (size_t n = first; n < end; ++n) {
      if (!repeated[n]) order[k++] = {times[n], static_cast<uint32_t>(n)};
    }
  });
  ScratchVector<uint64_t>().swap(times);
  sortByKey(order, pool, workers);

  // The list, each place filled from its event where it lies. The events are read in no
  // order of memory: the ones a few places ahead are asked for early, so that the reads
  // overlap instead of waiting on each other.
  CombinedEvents out;
  out.events.reserve(withHeadroom(order.size()));
  prefault(out.events.data(), order.size() * sizeof(Event), pool, workers);
  out.events.resize(order.size());
  ScratchVector<uint32_t> placeOf(total);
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
          out.events[k] = isFolded[n] ? folded.at(n) : *eventAt[n];
          placeOf[n] = static_cast<uint32_t>(k);
        }
      });
  for (const auto& shard : repeats) {
    for (const auto& [n, first] : shard) placeOf[n] = placeOf[first];
  }

  out.positions.resize(files.size());
  ThreadPool::forEachChunk(
      pool, workers, files.size(), kFilesPerChunk, [&](size_t first, size_t end) {
        for (size_t f = first; f < end; ++f) {
          out.positions[f].assign(placeOf.begin() + static_cast<ptrdiff_t>(firstOfFile[f]),
                                  placeOf.begin() + static_cast<ptrdiff_t>(firstOfFile[f + 1]));
        }
      });
  return out;
}

}  // namespace brimwell
