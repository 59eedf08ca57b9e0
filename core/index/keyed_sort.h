// Stable sorting and bucketing of 64-bit keys with the indices they stand for, on one thread
// or spread over a pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/index/scratch_vector.h"
#include "core/index/thread_pool.h"
#include "core/model/instant.h"

namespace brimwell {

// A key (a time, a digest) and the index of what it stands for.
struct KeyedIndex {
  uint64_t key;
  uint32_t index;
};
using KeyedIndices = ScratchVector<KeyedIndex>;

// A time as an unsigned number that sorts as the time does under <: -0 as 0, negative times
// before positive ones.
uint64_t timeKey(Instant time);

// Sorts by key, stable: at equal keys the order the items came in. The second form spreads a
// long list over this thread and up to `workers - 1` threads of `pool` (none when null); it
// throws std::bad_alloc, and only that, when memory runs out.
void sortByKey(KeyedIndices& items);
void sortByKey(KeyedIndices& items, ThreadPool* pool, size_t workers);

// Items put into buckets: bucket b is items[start[b]] up to items[start[b + 1]].
struct Buckets {
  KeyedIndices items;
  std::vector<uint32_t> start;  // one more than there are buckets
};

// Puts each item in its bucket, `bucketOf(item)` < `buckets`, each bucket keeping the order of
// `items`: every part of the list counts its items per bucket, then puts them in place after
// the earlier parts' share, the parts on this thread and on up to `workers - 1` threads of
// `pool`. Throws std::bad_alloc, and only that, when memory runs out.
template <class BucketOf>
Buckets splitStably(std::span<const KeyedIndex> items, size_t buckets, BucketOf bucketOf,
                    ThreadPool* pool, size_t workers) {
  const size_t parts = std::max<size_t>(workers, 1);
  const size_t partSize = std::max<size_t>((items.size() + parts - 1) / parts, 1);
  std::vector<std::vector<uint32_t>> counts(parts, std::vector<uint32_t>(buckets, 0));
  ThreadPool::forEachChunk(pool, workers, items.size(), partSize, [&](size_t from, size_t to) {
    std::vector<uint32_t>& count = counts[from / partSize];
    for (size_t i = from; i < to; ++i) ++count[bucketOf(items[i])];
  });
  Buckets out;
  out.start.resize(buckets + 1);
  uint32_t next = 0;
  for (size_t b = 0; b < buckets; ++b) {
    out.start[b] = next;
    // Each part's count becomes where its share of the bucket begins.
    for (std::vector<uint32_t>& count : counts) next += std::exchange(count[b], next);
  }
  out.start[buckets] = next;
  out.items.resize(items.size());
  ThreadPool::forEachChunk(pool, workers, items.size(), partSize, [&](size_t from, size_t to) {
    std::vector<uint32_t>& place = counts[from / partSize];
    for (size_t i = from; i < to; ++i) out.items[place[bucketOf(items[i])]++] = items[i];
  });
  return out;
}

}  // namespace brimwell
