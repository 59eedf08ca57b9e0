// A file's events held once, in the combined list: reading them back, and what a file keeps.
#include "core/index/indexed_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "tests/core/readers/reader_fixture.h"

namespace brimwell {
namespace {

Event event(uint64_t key, double seconds, int64_t output, ModelName model = "claude-opus-4-7") {
  return Event{key, Instant{seconds}, model, Provider::claude, Tokens(10, 0, 0, 0, output, 0)};
}

TEST(IndexedFileTest, PlacedFileGivesBackItsOwnRecordsAndKeepsOnlyThoseThatDiffer) {
  // The list as a refresh combined it: key 2 is carried by another file too, with more output
  // (and an earlier time, and a model this file did not name).
  const std::vector<Event> list = {event(9, 0.0, 1), event(2, 90, 40, "claude-sonnet-5-5"),
                                   event(1, 100, 5), event(3, 300, 7)};
  const struct {
    const char* name;
    std::vector<Event> events;        // the file's own records, in its order
    std::vector<uint32_t> at;         // where they are in the list
    std::vector<uint32_t> differing;  // which of them the file must keep
  } cases[] = {
      {"every record as in the list", {event(1, 100, 5), event(3, 300, 7)}, {2, 3}, {}},
      {"a record the list combined with another file's",
       {event(1, 100, 5), event(2, 120, 4, ModelName()), event(3, 300, 7)},
       {2, 1, 3},
       {1}},
      {"a time that differs only in its sign", {event(9, -0.0, 1)}, {0}, {0}},
      {"no events", {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IndexedFile file;
    file.state.offset = 1234;
    file.state.events = c.events;
    file.place(list, c.at, file.state.events);

    EXPECT_TRUE(file.state.events.empty()) << "a placed file holds no events of its own";
    EXPECT_EQ(file.positions, c.at);
    std::vector<uint32_t> kept;
    for (const auto& [index, record] : file.own) kept.push_back(index);
    EXPECT_EQ(kept, c.differing);

    const FileState full = file.fullState(list);
    EXPECT_EQ(full.offset, 1234);
    testing::expectSameEvents(full.events, c.events);
    for (size_t i = 0; i < c.events.size(); ++i) {
      EXPECT_TRUE(sameRecord(full.events[i], c.events[i])) << i;
    }
  }
}

TEST(IndexedFileTest, SameRecordComparesEveryFieldToTheBit) {
  const Event base = event(1, 100, 5);
  const struct {
    const char* name;
    Event other;
    bool same;
  } cases[] = {
      {"equal", base, true},
      {"key", event(2, 100, 5), false},
      {"time", event(1, 100.5, 5), false},
      {"model", event(1, 100, 5, "claude-haiku-5-5"), false},
      {"tokens", event(1, 100, 6), false},
      {"provider",
       Event{1, Instant{100}, "claude-opus-4-7", Provider::codex, Tokens(10, 0, 0, 0, 5, 0)},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sameRecord(base, c.other), c.same);
  }
  Event zero = base, negativeZero = base;
  zero.time = Instant{0.0};
  negativeZero.time = Instant{-0.0};
  EXPECT_FALSE(sameRecord(zero, negativeZero));
}

}  // namespace
}  // namespace brimwell
