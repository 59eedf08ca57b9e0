// The per-file read: the discovered size as a limit, complete and incomplete lines.
#include "core/index/session_file_reader.h"

#include <gtest/gtest.h>

#include "tests/support/log_lines.h"
#include "tests/support/temp_home.h"

namespace brimwell {
namespace {

using testing::claudeLine;
using testing::claudeUserLine;
using testing::TempHome;

class SessionFileReaderTest : public ::testing::Test {
 protected:
  Input discover(const std::string& relative) {
    return *Input::of(home / relative, Provider::claude);
  }
  TempHome home;
  SessionFileReader reader;
};

TEST_F(SessionFileReaderTest, BytesAppendedAfterDiscoveryWaitForTheNextRead) {
  const std::string first = claudeLine("m1", "2026-12-10T10:00:00Z", 1, 1);
  const std::string second = claudeLine("m2", "2026-12-10T10:01:00Z", 2, 2);
  home.write("s.jsonl", first + second.substr(0, 40));
  const Input discovered = discover("s.jsonl");
  home.append("s.jsonl", second.substr(40));  // the tool finishes the line meanwhile

  auto state = reader.read(discovered, std::nullopt);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->offset, static_cast<int64_t>(first.size()));
  EXPECT_EQ(state->size, discovered.size);
  EXPECT_EQ(state->events.size(), 1u);
  EXPECT_EQ(state->malformed, 0);

  state = reader.read(discover("s.jsonl"), std::move(state));
  ASSERT_TRUE(state);
  EXPECT_EQ(state->events.size(), 2u);
  EXPECT_EQ(state->offset, static_cast<int64_t>(first.size() + second.size()));
}

TEST_F(SessionFileReaderTest, LastLineWithoutLineFeedIsConsumedWhenItDecodes) {
  std::string line = claudeLine("m1", "2026-12-10T10:00:00Z", 1, 1);
  line.pop_back();
  home.write("s.jsonl", claudeUserLine("x") + line);
  const auto state = reader.read(discover("s.jsonl"), std::nullopt);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->events.size(), 1u);
  EXPECT_EQ(state->offset, state->size);
}

TEST_F(SessionFileReaderTest, IncompleteFilteredOutLineStaysUnconsumed) {
  const std::string user = claudeUserLine("x");
  home.write("s.jsonl", user + R"({"type":"user","message":)");
  const auto state = reader.read(discover("s.jsonl"), std::nullopt);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->offset, static_cast<int64_t>(user.size()));
  EXPECT_EQ(state->malformed, 0);
}

TEST_F(SessionFileReaderTest, LinesLongerThanOneReadAreHandledWhole) {
  // A tool result far larger than one read chunk, between two responses.
  const std::string big = claudeUserLine(std::string(9 << 20, 'A'));
  home.write("s.jsonl", claudeLine("m1", "2026-12-10T10:00:00Z", 1, 1) + big +
                            claudeLine("m2", "2026-12-10T10:01:00Z", 2, 2));
  const auto state = reader.read(discover("s.jsonl"), std::nullopt);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->events.size(), 2u);
  EXPECT_EQ(state->offset, state->size);
}

TEST_F(SessionFileReaderTest, VanishedFileIsAReadError) {
  home.write("s.jsonl", claudeLine("m1", "2026-12-10T10:00:00Z", 1, 1));
  const Input discovered = discover("s.jsonl");
  std::filesystem::remove(home / "s.jsonl");
  EXPECT_FALSE(reader.read(discovered, std::nullopt));
}

}  // namespace
}  // namespace brimwell
