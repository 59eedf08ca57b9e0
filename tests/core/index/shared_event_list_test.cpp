// The rule of the shared event list: a view never sees an event it did not have when it was
// taken, and never loses one.
#include "core/index/shared_event_list.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "tests/core/readers/reader_fixture.h"

namespace brimwell {
namespace {

Event event(uint64_t key, double seconds) {
  return Event{key, Instant{seconds}, "claude-opus-4-7", Provider::claude,
               Tokens(static_cast<int64_t>(key), 0, 0, 0, 1, 0)};
}

std::vector<Event> events(uint64_t firstKey, size_t count) {
  std::vector<Event> out;
  for (size_t i = 0; i < count; ++i) out.push_back(event(firstKey + i, 1000.0 + firstKey + i));
  return out;
}

std::vector<Event> copyOf(const EventList& view) { return {view.begin(), view.end()}; }

// Nothing but the list itself may write to the events a view reads.
static_assert(std::is_same_v<decltype(std::declval<const SharedEventList&>().events()),
                             std::span<const Event>>);

TEST(SharedEventListTest, StartsEmpty) {
  const SharedEventList list;
  EXPECT_EQ(list.size(), 0u);
  EXPECT_TRUE(list.view().empty());
}

TEST(SharedEventListTest, AppendWithinTheCapacityMovesNothingAndHidesTheNewEvents) {
  SharedEventList list;
  list.replace([] {
    std::vector<Event> start = events(1, 10);
    start.reserve(100);
    return start;
  }());
  const EventList before = list.view();
  const std::vector<Event> copy = copyOf(before);

  EXPECT_TRUE(list.append(events(11, 5)));
  const EventList after = list.view();
  EXPECT_EQ(after.begin(), before.begin()) << "an append within the capacity moved the list";
  EXPECT_EQ(before.size(), 10u);
  testing::expectSameEvents(copyOf(before), copy);
  ASSERT_EQ(after.size(), 15u);
  EXPECT_EQ(after[14].key, 15u);
}

TEST(SharedEventListTest, AppendBeyondTheCapacityMakesANewListAndKeepsTheOld) {
  SharedEventList list;
  std::vector<Event> start = events(1, 4);
  start.shrink_to_fit();
  list.replace(std::move(start));
  const EventList before = list.view();
  const std::vector<Event> copy = copyOf(before);

  EXPECT_FALSE(list.append(events(5, 100)));
  const EventList after = list.view();
  EXPECT_NE(after.begin(), before.begin());
  testing::expectSameEvents(copyOf(before), copy);  // still alive, still the same
  ASSERT_EQ(after.size(), 104u);
  testing::expectSameEvents({after.begin(), after.begin() + 4}, copy);
  EXPECT_EQ(after[103].key, 104u);
  // The new list has room for later appends, which then go in place.
  EXPECT_TRUE(list.append(events(105, 1)));
  EXPECT_EQ(list.view().begin(), after.begin());
}

TEST(SharedEventListTest, ReplaceLeavesEveryViewAsItWas) {
  SharedEventList list;
  list.append(events(1, 3));
  const EventList first = list.view();
  const std::vector<Event> firstCopy = copyOf(first);
  list.replace(events(50, 2));
  const EventList second = list.view();
  list.replace({});
  testing::expectSameEvents(copyOf(first), firstCopy);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].key, 50u);
  EXPECT_TRUE(list.view().empty());
}

// Views taken between many appends, some in place and some not: each keeps exactly the
// events it had, in its order, however the list moved on.
TEST(SharedEventListTest, EveryViewKeepsItsOwnPrefix) {
  SharedEventList list;
  std::vector<std::pair<EventList, std::vector<Event>>> views;
  uint64_t next = 1;
  for (size_t round = 0; round < 200; ++round) {
    const size_t count = 1 + round % 7;
    list.append(events(next, count));
    next += count;
    views.emplace_back(list.view(), copyOf(list.view()));
    if (round % 50 == 49)
      list.replace(std::vector<Event>(list.events().begin(), list.events().end()));
  }
  for (const auto& [view, copy] : views) {
    SCOPED_TRACE(view.size());
    testing::expectSameEvents(copyOf(view), copy);
  }
  EXPECT_EQ(list.size(), next - 1);
}

}  // namespace
}  // namespace brimwell
