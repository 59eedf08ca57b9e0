// The per-file read: the discovered size as a limit, complete and incomplete lines.
#include "core/index/session_file_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/readers/reader_fixture.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_home.h"

namespace brimwell {
namespace {

using testing::claudeLine;
using testing::claudeUserLine;
using testing::codexContextLine;
using testing::codexMetaLine;
using testing::codexTokenLine;
using testing::TempHome;

constexpr size_t kChunk = SessionFileReader::kChunk;
constexpr const char* kTime = "2026-12-10T11:00:00.000Z";

// `line` with `filler` bytes of 'a' put in at `at`.
std::string padded(std::string line, size_t at, size_t filler) {
  line.insert(at, std::string(filler, 'a'));
  return line;
}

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

// A line longer than the reader holds is scanned in blocks, and the filter's words may fall
// across two of them: at every split, the line must pass the filter just as a short one does.
// Blocks are read at multiples of kChunk in the file, and 5 * kChunk is a block boundary
// inside such a line however the reads began.
TEST_F(SessionFileReaderTest, FilterWordsSplitAcrossScanBlocksAreFound) {
  static_assert(5 * kChunk > SessionFileReader::kHeldLine + kChunk);
  constexpr size_t kBoundary = 5 * kChunk;
  // Claude Code lines with the usage early and "assistant" at the end, or the other way
  // round; a Codex line with its "token_count" behind a long field, after two short lines.
  const std::string usageLast =
      R"({"type":"assistant","message":{"id":"split","model":"claude-opus-4-7","content":)"
      R"([{"type":"text","text":""}],"usage":{"input_tokens":3,"output_tokens":4}},)"
      R"("requestId":"r","timestamp":")" +
      std::string(kTime) + "\"}\n";
  const std::string assistantLast =
      R"({"message":{"id":"split","model":"claude-opus-4-7","usage":{"input_tokens":3,)"
      R"("output_tokens":4},"content":[{"type":"text","text":""}]},"requestId":"r",)"
      R"("timestamp":")" +
      std::string(kTime) +
      R"(","type":"assistant"})"
      "\n";
  const std::string codexStart = codexMetaLine("s-split") + codexContextLine("gpt-6.2-sol");
  const std::string codexToken =
      "{\"filler\":\"\"," + codexTokenLine(kTime, 300, 40, 300, 40).substr(1);
  struct Case {
    const char* what;
    Provider provider;
    std::string before;  // whole lines before the long one
    std::string line;
    size_t fillAt;     // where the filler goes in `line`
    std::string word;  // the word to split
  } cases[] = {
      {"usage", Provider::claude, "", usageLast, usageLast.find("\"}],"), "\"usage\""},
      {"assistant", Provider::claude, claudeUserLine("before"), assistantLast,
       assistantLast.find("\"}]},"), "\"assistant\""},
      {"token_count", Provider::codex, codexStart, codexToken, 11, "\"token_count\""},
  };
  for (const Case& c : cases) {
    for (size_t split = 0; split <= c.word.size(); ++split) {
      SCOPED_TRACE(std::string(c.what) + " split after " + std::to_string(split));
      // The word starts `split` bytes before the boundary.
      const size_t wordAt = c.line.find(c.word, c.fillAt);
      ASSERT_NE(wordAt, std::string::npos);
      const size_t filler = kBoundary - split - c.before.size() - wordAt;
      const std::string line = padded(c.line, c.fillAt, filler);
      ASSERT_EQ(c.before.size() + line.find(c.word, c.fillAt + filler), kBoundary - split);
      home.write("s.jsonl", c.before + line);
      const auto state = reader.read(*Input::of(home / "s.jsonl", c.provider), std::nullopt);
      ASSERT_TRUE(state);
      EXPECT_EQ(state->malformed, 0);
      EXPECT_EQ(state->offset, state->size);
      EXPECT_EQ(state->events.size(), 1u);
      if (state->events.size() == 1) {
        EXPECT_EQ(state->events[0].tokens.input, c.provider == Provider::claude ? 3 : 300);
      }
    }
  }
}

TEST_F(SessionFileReaderTest, LongLinesAreFilteredDecodedAndCountedLikeShortOnes) {
  const size_t big = 3 * SessionFileReader::kHeldLine;
  const std::string response = claudeLine("m1", "2026-12-10T10:00:00Z", 1, 1);
  const std::string broken =  // passes the filter, then fails to decode
      R"({"type":"assistant","usage":)" + std::string(big, 'a') + "\n";
  const std::string user = claudeUserLine(std::string(big, 'A'));
  home.write("s.jsonl",
             user + response + broken + user + claudeLine("m2", "2026-12-10T10:01:00Z", 2, 2));
  const auto state = reader.read(discover("s.jsonl"), std::nullopt);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->events.size(), 2u);
  EXPECT_EQ(state->malformed, 1);
  EXPECT_EQ(state->offset, state->size);
}

TEST_F(SessionFileReaderTest, LongIncompleteLastLineWaitsForItsEnd) {
  const size_t big = 3 * SessionFileReader::kHeldLine;
  const std::string first = claudeLine("m1", "2026-12-10T10:00:00Z", 1, 1);
  const std::string user = claudeUserLine(std::string(big, 'A'));
  const std::string response = padded(claudeLine("m2", "2026-12-10T10:01:00Z", 2, 2), 120, big);
  // A long user line and a long response, each cut short: neither is consumed yet.
  for (const std::string* cut : {&user, &response}) {
    const std::string& line = *cut;
    SCOPED_TRACE(line.substr(0, 20));
    home.write("s.jsonl", first + line.substr(0, line.size() - 10));
    auto state = reader.read(discover("s.jsonl"), std::nullopt);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->offset, static_cast<int64_t>(first.size()));
    EXPECT_EQ(state->events.size(), 1u);
    EXPECT_EQ(state->malformed, 0);

    home.append("s.jsonl", line.substr(line.size() - 10));
    bool continued = false;
    state = reader.read(discover("s.jsonl"), std::move(state), &continued);
    ASSERT_TRUE(state);
    EXPECT_TRUE(continued);
    EXPECT_EQ(state->offset, state->size);
    EXPECT_EQ(state->events.size(), cut == &response ? 2u : 1u);
    EXPECT_EQ(state->malformed, 0);
  }
}

TEST_F(SessionFileReaderTest, AStateIsContinuedOnlyAfterALineFeed) {
  const std::string first = claudeLine("m1", "2026-12-10T10:00:00Z", 1, 1);
  home.write("s.jsonl", first);
  auto state = reader.read(discover("s.jsonl"), std::nullopt);
  ASSERT_TRUE(state);

  // Grown: read on from the offset.
  const std::string second = claudeLine("m2", "2026-12-10T10:01:00Z", 2, 2);
  home.append("s.jsonl", second);
  bool continued = false;
  state = reader.read(discover("s.jsonl"), std::move(state), &continued);
  ASSERT_TRUE(state);
  EXPECT_TRUE(continued);
  EXPECT_EQ(state->events.size(), 2u);

  // Written again in place, longer: the byte before the offset is no longer a line feed.
  const std::string rewritten = claudeLine("n1-a-longer-identifier", "2026-12-10T11:00:00Z", 3, 3) +
                                claudeLine("n2", "2026-12-10T11:01:00Z", 4, 4) + second;
  ASSERT_NE(rewritten[static_cast<size_t>(state->offset) - 1], '\n');
  home.write("s.jsonl", rewritten);
  state = reader.read(discover("s.jsonl"), std::move(state), &continued);
  ASSERT_TRUE(state);
  EXPECT_FALSE(continued);
  const auto fresh = SessionFileReader().read(discover("s.jsonl"), std::nullopt);
  ASSERT_TRUE(fresh);
  testing::expectSameEvents(state->events, fresh->events);
  EXPECT_EQ(state->offset, fresh->offset);
  EXPECT_EQ(state->malformed, 0);
}

TEST_F(SessionFileReaderTest, VanishedFileIsAReadError) {
  home.write("s.jsonl", claudeLine("m1", "2026-12-10T10:00:00Z", 1, 1));
  const Input discovered = discover("s.jsonl");
  std::filesystem::remove(home / "s.jsonl");
  EXPECT_FALSE(reader.read(discovered, std::nullopt));
}

}  // namespace
}  // namespace brimwell
