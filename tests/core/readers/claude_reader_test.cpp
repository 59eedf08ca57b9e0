// The Claude Code reader: counting, merging the lines of a response, keys, strict decoding.
#include "core/readers/claude_reader.h"

#include <string>

#include <gtest/gtest.h>

#include "core/model/digest.h"
#include "core/model/iso_time.h"
#include "tests/core/readers/reader_fixture.h"

namespace brimwell {
namespace {

// Feeds single log lines to processClaude and checks the events and index they leave behind.
// assistant() builds a line and feed() parses it with the fixture's parser. A line with a new key
// appends to state.events and records its position in the index; a line with a known key is merged
// into the event at that position. The result is true even when a line is skipped as holding no
// response, and false when it cannot be decoded, in which case state and index stay as they were.
constexpr uint64_t kSession = 42;
constexpr const char* kTime = "2026-03-01T10:00:00.250Z";

// An assistant line of response "msg_1" / "req_1" with the given text inside "usage".
std::string assistant(std::string_view usage, std::string_view time = kTime,
                      std::string_view id = "msg_1", std::string_view model = "claude-opus-4-5") {
  // The arguments are pasted in as raw JSON text without escaping, so a caller that wants an
  // escape must write it out. The request id is fixed, so two lines with the same message id
  // belong to one response unless the test edits the text.
  return std::string(R"({"parentUuid":null,"message":{"id":")") + std::string(id) +
         R"(","type":"message","role":"assistant","model":")" + std::string(model) +
         R"(","content":[{"type":"text","text":"done"}],"usage":{)" + std::string(usage) +
         R"(}},"requestId":"req_1","type":"assistant","uuid":"u-1","timestamp":")" +
         std::string(time) + "\"}\n";
}

class ClaudeReaderTest : public ::testing::Test {
 protected:
  // GoogleTest makes a new fixture for each test; loops over cases call reset() themselves to get
  // the same clean start.
  ClaudeReaderTest() { reset(); }

  void reset() {
    state = FileState{};
    // The session number shows up in the key of a line that has neither message id nor uuid, as in
    // "a/42#1234/r".
    state.session = kSession;
    // The index holds positions in state.events, so the two must be emptied together; a leftover
    // entry would point at an event that is gone.
    index.clear();
  }

  bool feed(std::string_view line, int64_t offset = 0) {
    // simdjson may read some bytes past the end of its input, so the line is parsed from a padded
    // buffer, which has to live until processClaude returns.
    const testing::PaddedLine padded(line);
    return processClaude(state, padded.view(), parser, offset, index);
  }

  FileState state;
  EventPositions index;
  // Reused from line to line: each parse invalidates the document of the one before, so nothing
  // kept in state may point into it.
  simdjson::dom::parser parser;
};

TEST_F(ClaudeReaderTest, CountsOneLine) {
  ASSERT_TRUE(feed(assistant(R"("input_tokens":7,"cache_read_input_tokens":9,"output_tokens":3)",
                             kTime, "msg_1", "CLAUDE-OPUS-4-5-20251101")));
  // The model comes out in lower case without its date suffix, and the key is the digest of "a/",
  // the message id, "/" and the request id.
  testing::expectSameEvents(state.events, {Event{.key = digest("a/msg_1/req_1"),
                                                 .time = *isoTime(kTime),
                                                 .model = "claude-opus-4-5",
                                                 .provider = Provider::claude,
                                                 .tokens = Tokens(7, 9, 0, 0, 3, 0)}});
  EXPECT_EQ(index, (EventPositions{{digest("a/msg_1/req_1"), 0}}));
}

TEST_F(ClaudeReaderTest, SplitsCacheWritesAndClampsCounters) {
  // Tokens takes input, cache reads, 5-minute writes, 1-hour writes, output and reasoning, in that
  // order. A total of 100 with 30 long-lived leaves 100 - 30 = 70 short-lived; with a total of
  // only 10 the 30 is cut to 10 and nothing remains. Counters below 0 or above 100,000,000,000,000
  // become 0, so that bound itself is kept and one more is not.
  const struct {
    const char* usage;
    Tokens expected;
  } cases[] = {
      {R"("cache_creation_input_tokens":100,"cache_creation":{"ephemeral_1h_input_tokens":30})",
       Tokens(0, 0, 70, 30, 0, 0)},
      {R"("cache_creation":{"ephemeral_5m_input_tokens":20,"ephemeral_1h_input_tokens":30})",
       Tokens(0, 0, 20, 30, 0, 0)},
      {R"("cache_creation_input_tokens":10,"cache_creation":{"ephemeral_1h_input_tokens":30})",
       Tokens(0, 0, 0, 10, 0, 0)},
      // With the total present the 5-minute figure is not used at all.
      {R"("cache_creation_input_tokens":50,"cache_creation":{"ephemeral_5m_input_tokens":40})",
       Tokens(0, 0, 50, 0, 0, 0)},
      // A total that clamps to 0 does not fall back to the split.
      {R"("cache_creation_input_tokens":-5,"cache_creation":{"ephemeral_5m_input_tokens":40},
          "output_tokens":1)",
       Tokens(0, 0, 0, 0, 1, 0)},
      {R"("output_tokens":20,"output_tokens_details":{"thinking_tokens":50})",
       Tokens(0, 0, 0, 0, 20, 20)},
      {R"("input_tokens":-5,"output_tokens":100000000000001,
          "cache_read_input_tokens":100000000000000)",
       Tokens(0, 100'000'000'000'000, 0, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.usage);
    // The cases share one message id and request id, so without a reset they would merge into a
    // single event.
    reset();
    ASSERT_TRUE(feed(assistant(c.usage)));
    ASSERT_EQ(state.events.size(), 1u);
    EXPECT_EQ(state.events[0].tokens, c.expected);
  }
}

TEST_F(ClaudeReaderTest, SkipsLinesWithoutAResponseSilently) {
  const std::string usage = R"("input_tokens":5,"output_tokens":5)";
  // Each line is valid JSON but lacks something: a counter above 0, a real model, a full
  // timestamp, the exact type "assistant", or usage inside message. Thinking tokens alone do not
  // count, since they are clamped to an output of 0.
  const std::string lines[] = {
      assistant(R"("input_tokens":0,"output_tokens":0,"cache_read_input_tokens":0)"),
      assistant(R"("output_tokens_details":{"thinking_tokens":9})"),
      assistant(usage, kTime, "msg_1", "<synthetic>"),
      assistant(usage, "2026-03-01"),
      R"({"type":"user","message":{"role":"user","usage":{"input_tokens":5}},"timestamp":")" +
          std::string(kTime) + "\"}",
      R"({"type":"Assistant","message":{"usage":{"input_tokens":5}},"timestamp":")" +
          std::string(kTime) + "\"}",
      R"({"type":"assistant","message":{"usage":{"input_tokens":5}}})",
      R"({"type":"assistant","message":{"id":"m","model":"claude-opus-4-5"},"timestamp":")" +
          std::string(kTime) + "\"}",
      R"({"type":"assistant","usage":{"input_tokens":5},"timestamp":")" + std::string(kTime) +
          "\"}",
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    // True means the line was understood, not that it gave an event. No reset is needed between
    // lines because none of them may leave anything behind.
    EXPECT_TRUE(feed(line));
    EXPECT_TRUE(state.events.empty());
    EXPECT_TRUE(index.empty());
  }
}

TEST_F(ClaudeReaderTest, MergesTheLinesOfOneResponseByMaximum) {
  ASSERT_TRUE(
      feed(assistant(R"("input_tokens":3,"output_tokens":1,"cache_creation_input_tokens":100)",
                     "2026-03-01T10:00:02Z")));
  ASSERT_TRUE(
      feed(assistant(R"("input_tokens":2,"output_tokens":40,"cache_creation_input_tokens":80,
                                 "cache_creation":{"ephemeral_1h_input_tokens":60},
                                 "output_tokens_details":{"thinking_tokens":4})",
                     "2026-03-01T10:00:01Z"),
           500));
  ASSERT_TRUE(feed(assistant(R"("output_tokens":12,"output_tokens_details":{"thinking_tokens":9})",
                             "2026-03-01T10:00:03Z"),
                   900));
  ASSERT_EQ(state.events.size(), 1u);
  const Event& event = state.events[0];
  EXPECT_EQ(event.key, digest("a/msg_1/req_1"));
  // The lines arrive with seconds 2, 1 and 3; the event keeps the earliest time, not that of the
  // first or last line read.
  EXPECT_EQ(event.time, *isoTime("2026-03-01T10:00:01Z"));
  // Cache writes: the larger total (100) with the larger long-lived part (60) inside it.
  EXPECT_EQ(event.tokens, Tokens(3, 0, 40, 60, 40, 9));
  EXPECT_EQ(index.size(), 1u);
}

TEST_F(ClaudeReaderTest, MergesIntoTheEventTheIndexPointsAt) {
  // Events stored by an earlier read; the caller rebuilt the index from them.
  state.events.push_back(Event{.key = 1,
                               .time = *isoTime(kTime),
                               .model = "other",
                               .provider = Provider::claude,
                               .tokens = Tokens()});
  state.events.push_back(Event{.key = digest("a/msg_1/req_1"),
                               .time = *isoTime(kTime),
                               .model = "claude-opus-4-5",
                               .tokens = Tokens(1, 0, 0, 0, 2, 0)});
  // The matching event is at position 1, so the merge has to follow the index and leave the event
  // at position 0 alone.
  index = {{1, 0}, {digest("a/msg_1/req_1"), 1}};
  ASSERT_TRUE(feed(assistant(R"("input_tokens":1,"output_tokens":30)")));
  ASSERT_EQ(state.events.size(), 2u);
  EXPECT_EQ(state.events[1].tokens.output, 30);
  EXPECT_EQ(state.events[0].tokens, Tokens());
}

TEST_F(ClaudeReaderTest, AnUnknownModelIsReplacedByALaterLine) {
  const std::string usage = R"("output_tokens":1)";
  std::string first = assistant(usage);
  const std::string_view model = R"("model":"claude-opus-4-5",)";
  // The erased text includes the trailing comma, so what is left is still valid JSON.
  first.erase(first.find(model), model.size());
  ASSERT_TRUE(feed(first));
  ASSERT_EQ(state.events.at(0).model, "unknown");
  ASSERT_TRUE(feed(assistant(usage, kTime, "msg_1", "Claude-Sonnet-4-5-20250929")));
  EXPECT_EQ(state.events.at(0).model, "claude-sonnet-4-5");
  ASSERT_TRUE(feed(assistant(usage, kTime, "msg_1", "claude-opus-4-5")));
  // Only "unknown" gives way: once a model is known, a later line naming another one does not
  // change it.
  EXPECT_EQ(state.events.at(0).model, "claude-sonnet-4-5");
  EXPECT_EQ(state.events.size(), 1u);
}

TEST_F(ClaudeReaderTest, KeysFollowTheResponseIdentity) {
  const std::string longId(300, 'i');
  // An empty id counts as present and gives "a//req_1", although the line also has a uuid. A null
  // or missing id falls back to the uuid, and without one to session and offset, here 42#1234. A
  // null request id leaves the part after the last slash empty. Escapes are decoded before
  // hashing, and a 300-character id is used whole.
  const struct {
    std::string line;
    int64_t offset;
    std::string keyText;
  } cases[] = {
      {assistant(R"("output_tokens":1)"), 0, "a/msg_1/req_1"},
      {assistant(R"("output_tokens":1)", kTime, ""), 0, "a//req_1"},
      {assistant(R"("output_tokens":1)", kTime, "msg_\\u00e9"), 0, "a/msg_\u00e9/req_1"},
      {assistant(R"("output_tokens":1)", kTime, longId), 0, "a/" + longId + "/req_1"},
      {R"({"type":"assistant","message":{"id":null,"usage":{"output_tokens":1}},"uuid":"u-9",
           "requestId":null,"timestamp":"2026-03-01T10:00:00Z"})",
       0, "a/u-9/"},
      {R"({"type":"assistant","message":{"usage":{"output_tokens":1}},"requestId":"r",
           "timestamp":"2026-03-01T10:00:00Z"})",
       1234, "a/42#1234/r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyText);
    reset();
    ASSERT_TRUE(feed(c.line, c.offset));
    ASSERT_EQ(state.events.size(), 1u);
    EXPECT_EQ(state.events[0].key, digest(c.keyText));
  }
}

TEST_F(ClaudeReaderTest, KeepsSeparateResponsesApart) {
  std::string otherRequest = assistant(R"("output_tokens":2)");
  // The message id stays msg_1; a different request id alone is enough to make a second event.
  otherRequest.replace(otherRequest.find("req_1"), 5, "req_2");
  ASSERT_TRUE(feed(assistant(R"("output_tokens":1)")));
  ASSERT_TRUE(feed(otherRequest));
  // Without a message id or uuid a line is keyed by its place in the file.
  const std::string anonymous = R"({"type":"assistant","message":{"usage":{"output_tokens":3}},
                                    "timestamp":"2026-03-01T10:00:00Z"})";
  ASSERT_TRUE(feed(anonymous, 100));
  // The same bytes at another offset must give another event; with equal offsets the two lines
  // would share a key and merge.
  ASSERT_TRUE(feed(anonymous, 200));
  ASSERT_EQ(state.events.size(), 4u);
  EXPECT_EQ(state.events[1].key, digest("a/msg_1/req_2"));
  EXPECT_EQ(state.events[2].key, digest("a/42#100/"));
  EXPECT_EQ(state.events[3].key, digest("a/42#200/"));
  EXPECT_EQ(index.size(), 4u);
}

TEST_F(ClaudeReaderTest, NullCountsAsAbsent) {
  // A null id part, model or counter acts like a missing key, whereas a value of the wrong type
  // fails the line.
  ASSERT_TRUE(feed(R"({"type":"assistant","requestId":null,"uuid":null,"timestamp":")" +
                   std::string(kTime) +
                   R"(","message":{"id":"m","model":null,"usage":{"input_tokens":null,
                   "output_tokens":4,"cache_creation":null,"output_tokens_details":null}}})"));
  ASSERT_EQ(state.events.size(), 1u);
  EXPECT_EQ(state.events[0].model, "unknown");
  EXPECT_EQ(state.events[0].tokens, Tokens(0, 0, 0, 0, 4, 0));
  EXPECT_EQ(state.events[0].key, digest("a/m/"));
}

TEST_F(ClaudeReaderTest, AcceptsWhatTheStrictDecoderAllows) {
  // The -0 is an integer zero to the decoder and is accepted, while 5.0 and 1e3 are refused as
  // counters in the next test.
  const std::string lines[] = {
      // Keys it does not read may hold anything valid, a number above 2^63 included.
      assistant(R"("output_tokens":1,"server_tool_use":{"web_search_requests":18446744073709551615},
                   "service_tier":"standard","cache_read_input_tokens":-0)"),
      // Line endings of either kind, and whitespace around the object.
      "  " + assistant(R"("output_tokens":1)") + "\r\n",
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    reset();
    EXPECT_TRUE(feed(line));
    EXPECT_EQ(state.events.size(), 1u);
  }
}

TEST_F(ClaudeReaderTest, AnUndecodableLineFailsAndChangesNothing) {
  // 1100 nested arrays go past simdjson's default depth limit of 1024, so the line fails although
  // its brackets match.
  const std::string nested = std::string(1100, '[') + std::string(1100, ']');
  const auto withUsage = [](std::string_view usage) { return assistant(usage); };
  // The rest of this line would decode and, under the new id m2, add an event, so a refusal can
  // only come from the inserted pair.
  const auto withTop = [](std::string_view pair) {
    return R"({"type":"assistant",)" + std::string(pair) +
           R"(,"message":{"id":"m2","usage":{"output_tokens":1}},"timestamp":"2026-03-01T10:00:00Z"})";
  };
  // Counters must be JSON integers within int64_t: 5.0 and 1e3 are refused though whole, and
  // 9223372036854775808 is one above the maximum. The text cases break the rules for strings: 0xC3
  // must be followed by a UTF-8 continuation byte, which 0x28 is not, and a tab or other control
  // character must be escaped. Two objects on one line fail as well.
  const std::string lines[] = {
      "not json",
      "[1,2]",
      "",
      R"({"message":{"usage":{"output_tokens":1}},"timestamp":"2026-03-01T10:00:00Z"})",
      R"({"type":null,"message":{"usage":{"output_tokens":1}}})",
      R"({"type":1})",
      // Wrong types fail on any line, also on one whose type is not read further.
      R"({"type":"user","message":[{"role":"user","content":"hi"}]})",
      R"({"type":"user","message":{"usage":{"input_tokens":"1"}}})",
      withUsage(R"("input_tokens":"5")"),
      withUsage(R"("input_tokens":5.0)"),
      withUsage(R"("input_tokens":1e3)"),
      withUsage(R"("input_tokens":9223372036854775808)"),
      withUsage(R"("input_tokens":-9223372036854775809)"),
      withUsage(R"("input_tokens":true)"),
      withUsage(R"("cache_creation":[])"),
      withUsage(R"("cache_creation":{"ephemeral_1h_input_tokens":"30"})"),
      withUsage(R"("cache_creation":{"ephemeral_5m_input_tokens":2.5})"),
      withUsage(R"("output_tokens_details":3)"),
      withUsage(R"("output_tokens_details":{"thinking_tokens":1.5})"),
      withTop(R"("requestId":5)"),
      withTop(R"("uuid":{})"),
      withTop(R"("timestamp":1700000000)"),
      R"({"type":"assistant","message":{"id":7,"usage":{"output_tokens":1}}})",
      R"({"type":"assistant","message":{"model":false,"usage":{"output_tokens":1}}})",
      R"({"type":"assistant","message":{"usage":"none"}})",
      // Invalid JSON in a key the reader ignores still fails the line.
      withTop(R"("stop_reason":nul)"),
      withTop(R"("count":01)"),
      withTop(R"("big":123456789012345678901234567890)"),
      withTop("\"text\":\"caf\xc3\x28\""),
      withTop("\"text\":\"tab\there\""),
      withTop("\"text\":\"bell\x01\""),
      withTop("\"content\":" + nested),
      withTop(R"("a":1} {"b":2)"),
  };

  ASSERT_TRUE(feed(assistant(R"("input_tokens":1,"output_tokens":2)")));
  // The snapshot is taken after one good line, so a failed line that cleared or altered the stored
  // event would show, not only one that added to it. There is no reset in the loop; each failure
  // is compared with this same snapshot.
  const FileState before = state;
  const EventPositions indexBefore = index;
  for (const auto& line : lines) {
    // The nested case is over 2,200 characters long, so the trace shows only the start of a line.
    SCOPED_TRACE(line.substr(0, 200));
    EXPECT_FALSE(feed(line, 77));
    testing::expectSameState(state, before);
    EXPECT_EQ(index, indexBefore);
  }
}

}  // namespace
}  // namespace brimwell
