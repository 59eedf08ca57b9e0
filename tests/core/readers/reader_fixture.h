// Helpers for the reader tests: padded lines and whole-state comparison.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <simdjson.h>

#include "core/readers/file_state.h"

namespace brimwell::testing {

// A copy of a line followed by the padding the readers may read past its end. The padding is
// not blank, so a reader that parsed beyond the line would notice.
class PaddedLine {
 public:
  explicit PaddedLine(std::string_view line) : bytes_(line) {
    bytes_.append(simdjson::SIMDJSON_PADDING, 'x');
  }
  std::string_view view() const { return std::string_view(bytes_).substr(0, size()); }
  size_t size() const { return bytes_.size() - simdjson::SIMDJSON_PADDING; }

 private:
  std::string bytes_;
};

inline void expectSameEvents(const std::vector<Event>& actual, const std::vector<Event>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(actual[i].key, expected[i].key);
    EXPECT_EQ(actual[i].time, expected[i].time);
    EXPECT_EQ(actual[i].model, expected[i].model);
    EXPECT_EQ(actual[i].provider, expected[i].provider);
    EXPECT_EQ(actual[i].tokens, expected[i].tokens);
  }
}

// Every field a reader may touch, and the caller's ones for good measure.
inline void expectSameState(const FileState& actual, const FileState& expected) {
  EXPECT_EQ(actual.readerVersion, expected.readerVersion);
  EXPECT_EQ(actual.offset, expected.offset);
  EXPECT_EQ(actual.size, expected.size);
  EXPECT_EQ(actual.modified, expected.modified);
  EXPECT_EQ(actual.session, expected.session);
  EXPECT_EQ(actual.currentModel, expected.currentModel);
  EXPECT_EQ(actual.previous, expected.previous);
  EXPECT_EQ(actual.last, expected.last);
  EXPECT_EQ(actual.plan, expected.plan);
  EXPECT_EQ(actual.lineage, expected.lineage);
  EXPECT_EQ(actual.malformed, expected.malformed);
  expectSameEvents(actual.events, expected.events);
}

}  // namespace brimwell::testing
