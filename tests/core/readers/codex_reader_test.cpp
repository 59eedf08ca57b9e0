// The Codex reader: which token records count and how, keys, plans, strict decoding.
#include "core/readers/codex_reader.h"

#include <string>

#include <gtest/gtest.h>

#include "core/model/digest.h"
#include "core/model/iso_time.h"
#include "tests/core/readers/reader_fixture.h"

namespace brimwell {
namespace {

// Feeds single JSON lines to processCodex and checks what they leave in a FileState: events, the
// previous totals, the last counters, the current model, the session and the plan. The text
// builders produce the lines, and the fixture keeps one state across the feeds of a test, so the
// order of lines matters. Events come from a response's own counters or from the growth of running
// totals, and their keys let copies of one record be recognised. A line that decodes but carries
// nothing useful returns true, one that cannot be decoded returns false, and neither may alter the
// state.
constexpr uint64_t kSession = 7;

// A counter object: prompt (cached included), cached, output (reasoning included), reasoning.
std::string counter(int64_t prompt, int64_t cached, int64_t output, int64_t reasoning = 0) {
  // The total adds only prompt and output, because cached and reasoning tokens are already inside
  // them: counter(1000, 200, 50) carries a total of 1050, the figure that appears in the event
  // key.
  return R"({"input_tokens":)" + std::to_string(prompt) + R"(,"cached_input_tokens":)" +
         std::to_string(cached) + R"(,"output_tokens":)" + std::to_string(output) +
         R"(,"reasoning_output_tokens":)" + std::to_string(reasoning) + R"(,"total_tokens":)" +
         std::to_string(prompt + output) + "}";
}

// A token_count line; an empty `total` or `last` leaves that key out.
std::string tokenCount(std::string_view time, const std::string& total, const std::string& last,
                       std::string_view morePayload = "") {
  // The context window always comes first, so that each optional member after it can start with a
  // comma. The test of models also uses it as the place to insert a name.
  std::string info = R"({"model_context_window":272000)";
  if (!total.empty()) info += R"(,"total_token_usage":)" + total;
  if (!last.empty()) info += R"(,"last_token_usage":)" + last;
  // The extra text lands after the closing brace of info but still inside the payload, so it must
  // be empty or start with a comma.
  return R"({"timestamp":")" + std::string(time) +
         R"(","type":"event_msg","payload":{"type":"token_count","info":)" + info + "}" +
         std::string(morePayload) + "}}\n";
}

std::string rateLimits(double used, std::string_view planType = "pro") {
  // The text starts with a comma because it is appended to a payload. The line break inside the
  // raw string falls between two members, where JSON allows white space. One reset time is an
  // integer and the other a fraction, so both forms are read.
  return R"(,"rate_limits":{"limit_id":"codex","limit_name":null,"primary":{"used_percent":)" +
         std::to_string(used) +
         R"(,"window_minutes":300,"resets_at":1791990000},"secondary":{"used_percent":34,
         "window_minutes":10080,"resets_at":1792281600.5},"credits":null,"plan_type":")" +
         std::string(planType) + "\"}";
}

// The three times rise, which the plan test needs to tell older from newer observations. The first
// has milliseconds, and keys use the text exactly as written.
constexpr const char* kT1 = "2026-10-14T12:10:20.975Z";
constexpr const char* kT2 = "2026-10-14T12:11:00Z";
constexpr const char* kT3 = "2026-10-14T12:12:00Z";

// GoogleTest builds a new fixture for each test, so state carries over between the lines of one
// test but not between tests.
class CodexReaderTest : public ::testing::Test {
 protected:
  // A fixed session makes keys predictable: they start with "c/7/" until a session_meta line
  // replaces the number.
  CodexReaderTest() { state.session = kSession; }

  bool feed(std::string_view line) {
    // simdjson may read past the end of its input, so the line needs padding behind it. The padded
    // copy lives only for this call.
    const testing::PaddedLine padded(line);
    return processCodex(state, padded.view(), parser, 0);
  }

  std::vector<Tokens> tokens() const {
    std::vector<Tokens> all;
    for (const Event& event : state.events) all.push_back(event.tokens);
    return all;
  }

  FileState state;
  simdjson::dom::parser parser;
};

// With nothing stored before, the whole total counts: 1000 prompt tokens with 200 cached give 800
// input and 200 read. The key joins session, time text, total and prompt, here 1050 and 1000. No
// line has named a model, so the event gets "unknown".
TEST_F(CodexReaderTest, CountsTheFirstTotals) {
  ASSERT_TRUE(feed(tokenCount(kT1, counter(1000, 200, 50), "")));
  testing::expectSameEvents(state.events,
                            {Event{.key = digest("c/7/" + std::string(kT1) + "/1050/1000"),
                                   .time = *isoTime(kT1),
                                   .model = "unknown",
                                   .provider = Provider::codex,
                                   .tokens = Tokens(800, 200, 0, 0, 50, 0)}});
  EXPECT_EQ(state.previous, (CodexCounts{1000, 200, 0, 50, 0, 1050}));
  EXPECT_EQ(state.last, std::nullopt);
}

// The second copy brings the same totals and the same last counters, so it adds no event.
TEST_F(CodexReaderTest, ARepeatedRecordCountsOnce) {
  const std::string line = tokenCount(kT1, counter(1000, 200, 50), counter(1000, 200, 50));
  ASSERT_TRUE(feed(line));
  ASSERT_TRUE(feed(line));
  EXPECT_EQ(state.events.size(), 1u);
}

// Without totals there is no running figure that could show a repeat, so the reader counts the
// last counters each time and leaves the previous totals absent.
TEST_F(CodexReaderTest, RecordsWithoutTotalsAreCountedFromTheLastCounters) {
  const std::string line = tokenCount(kT1, "", counter(100, 30, 10, 4));
  ASSERT_TRUE(feed(line));
  ASSERT_TRUE(feed(line));
  // Both copies count, with the same key: reconciliation keeps one of them.
  ASSERT_EQ(tokens(), (std::vector<Tokens>(2, Tokens(70, 30, 0, 0, 10, 4))));
  // The totals are missing, so the 110 and 100 in the key come from the last counters.
  EXPECT_EQ(state.events[0].key, digest("c/7/" + std::string(kT1) + "/110/100"));
  EXPECT_EQ(state.events[1].key, state.events[0].key);
  EXPECT_EQ(state.previous, std::nullopt);
  EXPECT_EQ(state.last, (CodexCounts{100, 30, 0, 10, 4, 110}));
}

// A drop with no last counters gives no event, as the size of the response is unknown, but the
// lower totals become the new base. The third record then counts from 400: 100 more prompt tokens,
// 50 of them cached, and 5 more output.
TEST_F(CodexReaderTest, TotalsThatDropWithoutLastCountersRebase) {
  ASSERT_TRUE(feed(tokenCount(kT1, counter(1000, 0, 100), "")));
  ASSERT_TRUE(feed(tokenCount(kT2, counter(400, 0, 40), "")));
  EXPECT_EQ(state.previous, (CodexCounts{400, 0, 0, 40, 0, 440}));
  ASSERT_TRUE(feed(tokenCount(kT3, counter(500, 50, 45), "")));
  EXPECT_EQ(tokens(),
            (std::vector<Tokens>{Tokens(1000, 0, 0, 0, 100, 0), Tokens(50, 50, 0, 0, 5, 0)}));
}

// When both sets are present the last counters decide the amount: the first record counts 300
// prompt tokens with 100 cached, not the 1000 of the totals.
TEST_F(CodexReaderTest, TotalsThatDropWithLastCounters) {
  const std::string last = counter(300, 100, 20);
  ASSERT_TRUE(feed(tokenCount(kT1, counter(1000, 100, 100), last)));
  // The totals restarted and the record replays the response already counted: nothing.
  ASSERT_TRUE(feed(tokenCount(kT2, counter(300, 100, 20), last)));
  EXPECT_EQ(state.events.size(), 1u);
  // The base must move to the restarted totals even though nothing was counted, or later growth
  // would be measured from the old 1000.
  EXPECT_EQ(state.previous, (CodexCounts{300, 100, 0, 20, 0, 320}));
  // The next drop comes with a new response: it counts from its own counters.
  ASSERT_TRUE(feed(tokenCount(kT3, counter(200, 0, 10), counter(200, 0, 10))));
  EXPECT_EQ(tokens(),
            (std::vector<Tokens>{Tokens(200, 100, 0, 0, 20, 0), Tokens(200, 0, 0, 0, 10, 0)}));
  EXPECT_EQ(state.previous, (CodexCounts{200, 0, 0, 10, 0, 210}));
}

// Last counters that are all zero say nothing about the response, so the growth of the totals is
// used: 500 prompt tokens with 100 cached give 400 and 100, next to 30 output and 20 reasoning.
TEST_F(CodexReaderTest, EmptyLastCountersFallBackToTheTotals) {
  ASSERT_TRUE(feed(tokenCount(kT1, counter(1000, 0, 50), counter(1000, 0, 50))));
  ASSERT_TRUE(feed(tokenCount(kT2, counter(1500, 100, 80, 20), counter(0, 0, 0))));
  EXPECT_EQ(tokens(),
            (std::vector<Tokens>{Tokens(1000, 0, 0, 0, 50, 0), Tokens(400, 100, 0, 0, 30, 20)}));
  // Zero counters are stored as a present value, which differs from the absent value left by a
  // record without counters.
  EXPECT_EQ(state.last, CodexCounts{});

  // Without totals there is nothing to fall back to: only `last` moves.
  const auto previous = state.previous;
  ASSERT_TRUE(feed(tokenCount(kT3, "", counter(0, 0, 0))));
  EXPECT_EQ(state.events.size(), 2u);
  EXPECT_EQ(state.previous, previous);

  // No counters at all: `last` is forgotten.
  ASSERT_TRUE(feed(tokenCount(kT3, "", "")));
  EXPECT_EQ(state.events.size(), 2u);
  EXPECT_EQ(state.last, std::nullopt);
  EXPECT_EQ(state.previous, previous);

  // Totals that did not grow with empty last counters: no event, both move.
  ASSERT_TRUE(feed(tokenCount(kT3, counter(1500, 100, 80, 10), counter(0, 0, 0))));
  EXPECT_EQ(state.events.size(), 2u);
  // Reasoning fell from 20 to 10 while prompt, cache and output stood still, so this shows that
  // the stored totals are replaced even when no event results.
  EXPECT_EQ(state.previous, (CodexCounts{1500, 100, 0, 80, 10, 1580}));
  EXPECT_EQ(state.last, CodexCounts{});
}

// A turn_context line sets the model for the records after it, in lower case, and a null model
// leaves the earlier one in force. A model inside the record itself wins for that event.
TEST_F(CodexReaderTest, ModelsComeFromTurnContextOrTheRecord) {
  ASSERT_TRUE(
      feed(R"({"timestamp":"x","type":"turn_context","payload":{"model":"GPT-6.3-Astra"}})"));
  EXPECT_EQ(state.currentModel, "gpt-6.3-astra");
  ASSERT_TRUE(feed(R"({"type":"turn_context","payload":{"model":null,"cwd":"/"}})"));
  ASSERT_TRUE(feed(tokenCount(kT1, counter(10, 0, 1), "")));
  std::string named = tokenCount(kT2, counter(20, 0, 2), "");
  // The insertion point is the first member of info, hence the comma at the end of the added text.
  named.insert(named.find(R"("model_context_window")"), R"("model":"gpt-6.1-sol",)");
  ASSERT_TRUE(feed(named));
  ASSERT_EQ(state.events.size(), 2u);
  EXPECT_EQ(state.events[0].model, "gpt-6.3-astra");
  EXPECT_EQ(state.events[1].model, "gpt-6.1-sol");
  // The name given by the record holds for its own event only and does not become the current
  // model.
  EXPECT_EQ(state.currentModel, "gpt-6.3-astra");
}

// Two files start with different sessions, 99 and 7, but the same session_meta id replaces both by
// its digest. The same record then gets the same key in each file, which is what lets copies
// across files be matched.
TEST_F(CodexReaderTest, SessionIdentityIsSharedAcrossFiles) {
  const std::string meta =
      R"({"type":"session_meta","payload":{"id":"73483ec1-e65c","cwd":"/","instructions":null}})";
  const std::string record = tokenCount(kT1, counter(10, 0, 1), "");
  FileState other;
  other.session = 99;
  const testing::PaddedLine metaLine(meta), recordLine(record);
  ASSERT_TRUE(processCodex(other, metaLine.view(), parser, 0));
  // The last argument differs from the 0 that feed() passes, and the keys must still agree.
  ASSERT_TRUE(processCodex(other, recordLine.view(), parser, 100));
  ASSERT_TRUE(feed(meta));
  ASSERT_TRUE(feed(record));
  EXPECT_EQ(state.session, digest("73483ec1-e65c"));
  ASSERT_EQ(state.events.size(), 1u);
  EXPECT_EQ(state.events[0].key,
            digest("c/" + std::to_string(digest("73483ec1-e65c")) + "/" + kT1 + "/11/10"));
  EXPECT_EQ(other.events.at(0).key, state.events[0].key);
}

// The stored plan gives way to one observed at the same time or later. Limits are handled apart
// from counters, so a record may bring a plan without an event or an event without a new plan.
TEST_F(CodexReaderTest, RateLimitsKeepTheNewestPlan) {
  // Limits without info: only the plan changes.
  ASSERT_TRUE(feed(R"({"timestamp":")" + std::string(kT2) +
                   R"(","type":"event_msg","payload":{"type":"token_count","info":null)" +
                   rateLimits(36.3) + "}}"));
  ASSERT_TRUE(state.plan);
  EXPECT_EQ(state.plan->name, "Pro");
  EXPECT_EQ(state.plan->observed, *isoTime(kT2));
  ASSERT_EQ(state.plan->windows.size(), 2u);
  EXPECT_EQ(state.plan->windows[0].used, 36.3);
  EXPECT_EQ(state.plan->windows[1].reset, Instant::fromUnix(1792281600.5));
  EXPECT_TRUE(state.events.empty());
  EXPECT_EQ(state.previous, std::nullopt);

  // An older observation does not replace it; one at the same time does.
  ASSERT_TRUE(feed(tokenCount(kT1, counter(10, 0, 1), "", rateLimits(50))));
  EXPECT_EQ(state.plan->windows[0].used, 36.3);
  // The limits of this record are too old to be kept, yet its counters still produce an event.
  EXPECT_EQ(state.events.size(), 1u);
  ASSERT_TRUE(feed(tokenCount(kT2, counter(20, 0, 1), "", rateLimits(60, "Team"))));
  EXPECT_EQ(state.plan->windows[0].used, 60);
  EXPECT_EQ(state.plan->name, "Team");
  // A limit that yields no plan leaves the stored one alone.
  ASSERT_TRUE(feed(tokenCount(kT3, counter(30, 0, 1), "",
                              R"(,"rate_limits":{"limit_id":"other","primary":null})")));
  EXPECT_EQ(state.plan->windows[0].used, 60);
  // A newer plan replaces every part of the stored one: fewer windows, no name.
  ASSERT_TRUE(feed(tokenCount(kT3, counter(40, 0, 1), "",
                              R"(,"rate_limits":{"primary":{"used_percent":7,)"
                              R"("window_minutes":60,"resets_at":1791990000}})")));
  EXPECT_EQ(state.plan->observed, *isoTime(kT3));
  ASSERT_EQ(state.plan->windows.size(), 1u);
  EXPECT_EQ(state.plan->windows[0].used, 7);
  EXPECT_EQ(state.plan->windows[0].minutes, 60);
  // The new limits carry no plan type, and the earlier "Team" must not linger beside the new
  // windows.
  EXPECT_EQ(state.plan->name, std::nullopt);
}

// These lines decode but lack something the reader needs: a full timestamp, the right type at
// either level, an id or a model. Most of them also hold counters or limits that would show up in
// the state if the line were taken.
TEST_F(CodexReaderTest, LinesThatCarryNothingChangeNothing) {
  ASSERT_TRUE(feed(tokenCount(kT1, counter(1000, 200, 50), counter(1000, 200, 50), rateLimits(5))));
  const FileState before = state;
  const std::string timed = tokenCount(kT2, counter(2000, 0, 90), "", rateLimits(9));
  std::string noTime = "{";
  // Cuts the text before the first "type" key, which is the outer one, and so removes the
  // timestamp while leaving larger totals and a newer plan in place.
  noTime += std::string_view(timed).substr(timed.find(R"("type")"));
  const std::string lines[] = {
      noTime,
      tokenCount("2026-10-14", counter(2000, 0, 90), "", rateLimits(9)),
      R"({"timestamp":"2026-10-14T12:10:20Z","type":"event_msg","payload":{"type":"agent_message",
         "info":{"total_token_usage":{"input_tokens":5000}}}})",
      R"({"timestamp":"2026-10-14T12:10:20Z","type":"response_item","payload":{"type":"token_count",
         "info":{"total_token_usage":{"input_tokens":5000}}}})",
      R"({"timestamp":"2026-10-14T12:10:20Z","type":"event_msg","payload":{}})",
      R"({"type":"session_meta","payload":{"id":null}})",
      R"({"type":"turn_context","payload":{}})",
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(feed(line));
    testing::expectSameState(state, before);
  }
}

// Decoding is all or nothing. A wrong type or invalid JSON anywhere in these lines must reject the
// whole line before any of its good parts reach the state.
TEST_F(CodexReaderTest, AnUndecodableLineFailsAndChangesNothing) {
  const auto withPayload = [](std::string_view more) {
    // The counters here are valid, newer and larger than the stored ones, so a reader that applied
    // them before meeting the bad part would leave an extra event or moved totals behind.
    return tokenCount(kT3, counter(5000, 0, 500), "", more);
  };
  const auto withTotal = [](std::string_view total) {
    // The total itself is the faulty part, and the last counters are left out.
    return tokenCount(kT3, std::string(total), "");
  };
  const std::string lines[] = {
      "{}",
      "[]",
      "null",
      R"({"type":"event_msg"})",
      R"({"type":"event_msg","payload":null})",
      R"({"type":"event_msg","payload":[]})",
      R"({"payload":{"type":"token_count"}})",
      R"({"type":5,"payload":{}})",
      R"({"type":"event_msg","timestamp":5,"payload":{}})",
      // Wrong types deep inside the records, also on lines whose type is not read further.
      withTotal(R"({"input_tokens":5000.0})"),
      withTotal(R"({"input_tokens":"5000"})"),
      withTotal(R"({"total_tokens":9223372036854775808})"),
      withTotal(R"({"cached_input_tokens":1e2})"),
      withTotal("[]"),
      withPayload(R"(,"rate_limits":[])"),
      withPayload(R"(,"rate_limits":{"limit_id":5})"),
      withPayload(R"(,"rate_limits":{"plan_type":{}})"),
      withPayload(R"(,"rate_limits":{"primary":[]})"),
      withPayload(R"(,"rate_limits":{"primary":{"window_minutes":"300"}})"),
      withPayload(R"(,"rate_limits":{"primary":{"window_minutes":300.0}})"),
      withPayload(R"(,"rate_limits":{"secondary":{"used_percent":"36"}})"),
      withPayload(R"(,"rate_limits":{"secondary":{"resets_at":true}})"),
      withPayload(R"(,"model":7)"),
      withPayload(R"(,"id":[])"),
      R"({"type":"turn_context","payload":{"model":"gpt-5","info":{"last_token_usage":{"output_tokens":"1"}}}})",
      R"({"type":"session_meta","payload":{"id":{"value":"abc"}}})",
      R"({"type":"event_msg","payload":{"type":"token_count","info":{"model":1}}})",
      R"({"type":"event_msg","payload":{"type":"token_count","info":[]}})",
      // Invalid JSON where the reader does not look.
      withPayload(R"(,"credits":nul)"),
      withPayload(R"(,"count":-01)"),
      withPayload(",\"text\":\"\xff\""),
      withPayload(",\"text\":\"line\nbreak\""),
      withPayload(R"(,"text":"bad \q escape")"),
  };

  // Model, totals, last counters, an event and a plan are all filled first, so that a change to
  // any of them can be seen.
  ASSERT_TRUE(feed(R"({"type":"turn_context","payload":{"model":"gpt-6.3-astra"}})"));
  ASSERT_TRUE(feed(tokenCount(kT1, counter(1000, 200, 50), counter(1000, 200, 50), rateLimits(5))));
  const FileState before = state;
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(feed(line));
    testing::expectSameState(state, before);
  }
}

// Percentages and reset times may be written either way, while window_minutes must be an integer:
// the list of undecodable lines has 300.0 refused.
TEST_F(CodexReaderTest, NumbersMayBeIntegersOrFractions) {
  ASSERT_TRUE(feed(tokenCount(kT1, counter(10, 0, 1), "",
                              R"(,"rate_limits":{"primary":{"used_percent":36,"window_minutes":300,
                                 "resets_at":1791990000.25},"secondary":{"used_percent":12.5,
                                 "window_minutes":10080,"resets_at":1792281600}})")));
  ASSERT_TRUE(state.plan);
  ASSERT_EQ(state.plan->windows.size(), 2u);
  EXPECT_EQ(state.plan->windows[0].used, 36);
  EXPECT_EQ(state.plan->windows[0].reset, Instant::fromUnix(1791990000.25));
  EXPECT_EQ(state.plan->name, std::nullopt);
}

}  // namespace
}  // namespace brimwell
