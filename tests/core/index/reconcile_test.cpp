// The combined list: time order, one event per key, and where every event goes.
#include "core/index/reconcile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/index/combine_events.h"
#include "core/index/indexed_file.h"
#include "core/index/keyed_sort.h"
#include "core/index/thread_pool.h"

namespace brimwell {
namespace {

Event event(uint64_t key, double seconds, int64_t output = 1) {
  return Event{key, Instant{seconds}, "gpt-6.1-sol", Provider::codex,
               Tokens(10, 0, 0, 0, output, 0)};
}

std::vector<uint32_t> comparisonOrder(const std::vector<Event>& events) {
  std::vector<uint32_t> order(events.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return events[a].time < events[b].time; });
  return order;
}

// The order must be exactly a stable sort's under <, whatever the times: ties keep their
// order, -0 ties with 0, negative times come first; on both sides of the size where the
// radix sort takes over.
TEST(ReconcileTest, TimeOrderIsAStableSortByTime) {
  std::mt19937_64 random(7);
  const std::function<double(size_t)> shapes[] = {
      [](size_t) { return 788918400.5; },
      [](size_t i) { return 1000.0 + double(i); },
      [](size_t i) { return 1000.0 - double(i); },
      [&](size_t) { return double(random() % 50) * 0.5 - 12; },
      [&](size_t) { return random() % 2 ? 0.0 : -0.0; },
      [&](size_t) { return std::ldexp(double(random() % 1000) - 500, int(random() % 60) - 30); },
      [&](size_t) { return 788918400.0 + double(random() % 10'000'000) / 1000; },
  };
  for (const size_t size : {0, 1, 2, 1023, 1024, 5000}) {
    for (size_t shape = 0; shape < std::size(shapes); ++shape) {
      SCOPED_TRACE("size " + std::to_string(size) + ", shape " + std::to_string(shape));
      std::vector<Event> events;
      for (size_t i = 0; i < size; ++i) events.push_back(event(i, shapes[shape](i)));
      EXPECT_EQ(timeOrder(events), comparisonOrder(events));
    }
  }
}

// Spread over a pool, the sort must be the same stable sort: long lists of every shape,
// including times that all fall in one bucket of the split but one.
TEST(ReconcileTest, ParallelSortIsTheSameStableSort) {
  std::mt19937_64 random(3);
  ThreadPool pool(3);
  const std::function<uint64_t(size_t)> shapes[] = {
      [](size_t) { return uint64_t{42}; },
      [](size_t i) { return uint64_t{1} << 40 | i; },
      [&](size_t) { return random() % 1000; },
      [&](size_t) { return random(); },
      [&](size_t i) { return i == 7 ? ~uint64_t{0} : random() % 3; },
  };
  for (size_t shape = 0; shape < std::size(shapes); ++shape) {
    SCOPED_TRACE("shape " + std::to_string(shape));
    KeyedIndices items(100'000);
    for (size_t i = 0; i < items.size(); ++i) {
      items[i] = {shapes[shape](i), static_cast<uint32_t>(i)};
    }
    KeyedIndices expected = items;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const KeyedIndex& a, const KeyedIndex& b) { return a.key < b.key; });
    sortByKey(items, &pool, 4);
    ASSERT_EQ(items.size(), expected.size());
    for (size_t i = 0; i < items.size(); ++i) {
      ASSERT_EQ(items[i].index, expected[i].index) << i;
      ASSERT_EQ(items[i].key, expected[i].key) << i;
    }
  }
}

// What the combination builds, against the plain recipe: the first copy of each key absorbs
// the later ones, then a stable sort by time; and every position points at its event. On this
// thread alone and spread over a pool, with few files and with more than a task takes.
TEST(ReconcileTest, CombinationKeepsOneEventPerKeyInTimeOrder) {
  std::mt19937_64 random(11);
  ThreadPool pool(3);
  for (const size_t files : {0, 1, 3, 40, 300}) {
    std::vector<std::vector<Event>> inputs(files);
    for (auto& input : inputs) {
      for (int i = 0; i < 100; ++i) {
        // Keys repeat within and across files, with other times and counters.
        input.push_back(
            event(random() % (files * 70), double(random() % 400), int64_t(random() % 9)));
      }
    }
    std::vector<Event> expected;
    std::unordered_map<uint64_t, size_t> indexOf;
    for (const auto& input : inputs) {
      for (const Event& e : input) {
        const auto [at, added] = indexOf.try_emplace(e.key, expected.size());
        if (added) {
          expected.push_back(e);
        } else {
          expected[at->second].absorb(e);
        }
      }
    }
    std::vector<Event> sorted;
    for (const uint32_t i : comparisonOrder(expected)) sorted.push_back(expected[i]);
    const std::vector<std::span<const Event>> spans(inputs.begin(), inputs.end());

    for (const size_t workers : {1, 4}) {
      SCOPED_TRACE(std::to_string(files) + " files, " + std::to_string(workers) + " workers");
      const CombinedEvents combined = combineEvents(spans, workers > 1 ? &pool : nullptr, workers);
      ASSERT_EQ(combined.events.size(), sorted.size());
      for (size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_TRUE(sameRecord(combined.events[i], sorted[i])) << i;
      }
      EXPECT_GE(combined.events.capacity(), withHeadroom(sorted.size()));
      ASSERT_EQ(combined.positions.size(), files);
      for (size_t f = 0; f < files; ++f) {
        ASSERT_EQ(combined.positions[f].size(), inputs[f].size());
        for (size_t i = 0; i < inputs[f].size(); ++i) {
          EXPECT_EQ(combined.events[combined.positions[f][i]].key, inputs[f][i].key);
        }
      }
    }
  }
}

TEST(ReconcileTest, NewEventsJoinAfterTheEndOrAreMergedInTheirPlaces) {
  const std::vector<Event> list = {event(1, 10), event(2, 20), event(3, 20), event(4, 30)};
  const struct {
    const char* name;
    std::vector<Event> added;
    bool refused;
    bool atEnd;
    std::vector<uint64_t> keys;  // the merged list
  } cases[] = {
      {"after the end", {event(6, 40), event(5, 30)}, false, true, {1, 2, 3, 4, 5, 6}},
      {"between", {event(7, 20), event(8, 5)}, false, false, {8, 1, 2, 3, 7, 4}},
      {"a key already listed", {event(3, 50)}, true, false, {}},
      {"a key twice", {event(9, 50), event(9, 60)}, true, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto order = appendOrder(list, c.added);
    ASSERT_EQ(!order, c.refused);
    if (!order) continue;
    EXPECT_EQ(appendsAtEnd(list, c.added, *order), c.atEnd);
    const Merged merged = mergeEvents(list, c.added, *order);
    std::vector<uint64_t> keys;
    for (const Event& e : merged.events) keys.push_back(e.key);
    EXPECT_EQ(keys, c.keys);
    for (size_t i = 0; i < list.size(); ++i)
      EXPECT_EQ(merged.events[merged.oldAt[i]].key, list[i].key);
    for (size_t i = 0; i < c.added.size(); ++i) {
      EXPECT_EQ(merged.events[merged.addedAt[i]].key, c.added[i].key);
    }
  }
}

}  // namespace
}  // namespace brimwell
