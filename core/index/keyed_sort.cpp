// Radix sorting of keyed indices, and its parallel form: split by leading bits, then sort
// each bucket on its own.
#include "core/index/keyed_sort.h"

#include <algorithm>
#include <array>
#include <bit>

namespace brimwell {

uint64_t timeKey(Instant time) {
  const double seconds = time.seconds == 0 ? 0.0 : time.seconds;
  const uint64_t bits = std::bit_cast<uint64_t>(seconds);
  return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
}

void sortByKey(KeyedIndices& items) {
  if (items.size() < 1024) {
    std::stable_sort(items.begin(), items.end(),
                     [](const KeyedIndex& a, const KeyedIndex& b) { return a.key < b.key; });
    return;
  }
  // A least-significant-digit radix sort: stable, and a few passes over small pairs instead
  // of a comparison sort's many. Digits every key shares are skipped.
  constexpr int kBits = 11;
  constexpr int kDigits = (64 + kBits - 1) / kBits;
  constexpr size_t kBuckets = size_t{1} << kBits;
  KeyedIndices to(items.size());
  std::vector<std::array<uint32_t, kBuckets>> counts(kDigits);
  for (auto& count : counts) count.fill(0);
  for (const KeyedIndex& item : items) {
    for (int d = 0; d < kDigits; ++d) ++counts[d][(item.key >> (d * kBits)) & (kBuckets - 1)];
  }
  for (int d = 0; d < kDigits; ++d) {
    std::array<uint32_t, kBuckets>& count = counts[d];
    if (std::any_of(count.begin(), count.end(), [&](uint32_t c) { return c == items.size(); })) {
      continue;  // every key has the same digit here
    }
    uint32_t next = 0;
    for (uint32_t& c : count) next += std::exchange(c, next);
    for (const KeyedIndex& item : items) {
      to[count[(item.key >> (d * kBits)) & (kBuckets - 1)]++] = item;
    }
    items.swap(to);
  }
}

void sortByKey(KeyedIndices& items, ThreadPool* pool, size_t workers) {
  constexpr size_t kParallelFrom = size_t{1} << 16;
  if (pool == nullptr || workers < 2 || items.size() < kParallelFrom) return sortByKey(items);
  const auto [low, high] =
      std::minmax_element(items.begin(), items.end(),
                          [](const KeyedIndex& a, const KeyedIndex& b) { return a.key < b.key; });
  const uint64_t first = low->key;
  const uint64_t range = high->key - first;
  if (range == 0) return;  // one key: already in order

  // Buckets by the leading bits of the range come out in key order, each in the list's order;
  // sorting each on its own then sorts the whole.
  constexpr int kBucketBits = 12;
  const int shift = std::max(0, static_cast<int>(std::bit_width(range)) - kBucketBits);
  Buckets split = splitStably(
      items, static_cast<size_t>(range >> shift) + 1,
      [&](const KeyedIndex& item) { return static_cast<size_t>((item.key - first) >> shift); },
      pool, workers);
  ThreadPool::forEachChunk(pool, workers, split.start.size() - 1, 64, [&](size_t from, size_t to) {
    KeyedIndices bucket;
    for (size_t b = from; b < to; ++b) {
      const auto begin = split.items.begin() + split.start[b];
      const auto end = split.items.begin() + split.start[b + 1];
      bucket.assign(begin, end);
      sortByKey(bucket);
      std::copy(bucket.begin(), bucket.end(), begin);
    }
  });
  items.swap(split.items);
}

}  // namespace brimwell
