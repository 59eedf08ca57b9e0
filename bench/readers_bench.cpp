// Throughput of the two log readers on generated lines shaped like real session logs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "bench/json_escape.h"
#include "core/model/digest.h"
#include "core/readers/claude_reader.h"
#include "core/readers/codex_reader.h"

namespace brimwell {
namespace {

// Lines back to back in one buffer, each followed by the next and the last by padding, as a
// file read in large blocks hands them over.
struct Corpus {
  // Grows while lines are added, so its storage may move; that is why lines are kept as offsets
  // into it and not as pointers or views.
  std::string bytes;
  std::vector<std::pair<size_t, size_t>> lines;  // offset, length (line feed included)

  // The offset is taken before the text is appended, so it names the first byte of the line. The
  // extra one in the length counts the line feed: adding "abc" to an empty corpus records offset 0
  // and length 4, and the next line starts at 4.
  void add(const std::string& line) {
    lines.emplace_back(bytes.size(), line.size() + 1);
    bytes += line;
    bytes += '\n';
  }
  // Call once, after the last add. simdjson may read up to SIMDJSON_PADDING bytes past the end of
  // its input; earlier lines have their successors there, but the last line has only these spaces.
  // size() also counts on them being present.
  void seal() { bytes.append(simdjson::SIMDJSON_PADDING, ' '); }
  // The view includes the line feed and points into `bytes`, so it holds only while the corpus is
  // alive and unchanged.
  std::string_view line(size_t i) const { return {bytes.data() + lines[i].first, lines[i].second}; }
  // Bytes of log text without the padding, so that throughput counts only real lines. Valid only
  // after seal(): the subtraction is unsigned and would wrap on a shorter buffer.
  int64_t size() const { return static_cast<int64_t>(bytes.size() - simdjson::SIMDJSON_PADDING); }
};

// Prose and code with the quotes, backslashes, tabs and line breaks that logs are full of.
class Text {
 public:
  // The engine is used directly, without a standard distribution, because its sequence for a given
  // seed is fixed by the C++ standard while the results of distributions are not.
  explicit Text(uint32_t seed) : random_(seed) {}

  // Returns at least `bytes` bytes, measured after escaping. Whole pieces are appended until the
  // length is reached, so the result may run over by part of a piece but never ends inside an
  // escape sequence. Zero gives an empty string.
  std::string json(size_t bytes) {
    static constexpr std::string_view kPieces[] = {
        "the ",
        "refresh ",
        "index ",
        "token ",
        "window ",
        "offset ",
        "returns ",
        "session ",
        "because ",
        "parse ",
        "counter ",
        "while ",
        "print(f\"{name}: {value!r}\")\n",
        "if (x == null) { return; }\n",
        "const path = \"C:\\\\Users\\\\dev\\\\file.txt\";\n",
        "\tindent\twith\ttabs\n",
        "<div class=\"row\">{children}</div>\n",
        "SELECT id, name FROM users WHERE id = ?;\n",
        "std::string s = \"quote \\\" inside\";\n",
        "caf\u00e9 \u2014 na\u00efve ",
    };
    std::string out;
    while (out.size() < bytes) {
      brimwell::bench::appendEscaped(out, kPieces[random_() % std::size(kPieces)]);
    }
    return out;
  }

  // Letters and digits only, so the result can go between JSON quotes without escaping.
  std::string word(size_t length) {
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    for (size_t i = 0; i < length; ++i) out += kAlphabet[random_() % kAlphabet.size()];
    return out;
  }

  // Gives 0 to `below` - 1; `below` must not be zero.
  uint32_t number(uint32_t below) { return random_() % below; }

 private:
  std::mt19937 random_;
};

// Maps a count of seconds to a time from 10:00:00 on, with milliseconds derived from the same
// count: 3725 gives 11:02:05.075. The hour stays below 24 for counts under 50400, far above what
// either corpus uses.
std::string timestamp(int second) {
  char text[32];
  std::snprintf(text, sizeof text, "2026-12-11T%02d:%02d:%02d.%03dZ", 10 + second / 3600,
                second / 60 % 60, second % 60, second * 7 % 1000);
  return text;
}

// Responses of three lines each (thinking, text, tool use) sharing message and request id,
// with the usage record growing from line to line as the tool writes it.
Corpus claudeCorpus(int responses) {
  Text text(7);
  Corpus corpus;
  for (int r = 0; r < responses; ++r) {
    // Drawn once per response, outside the loop over its parts, so that all three lines carry the
    // same pair of ids and the reader can merge them.
    const std::string id = "msg_01" + text.word(22), request = "req_011C" + text.word(18);
    const std::string contents[] = {
        R"({"type":"thinking","thinking":")" + text.json(2000) + R"(","signature":")" +
            text.word(400) + R"("})",
        R"({"type":"text","text":")" + text.json(700) + R"("})",
        R"({"type":"tool_use","id":"toolu_01)" + text.word(22) +
            R"(","name":"Edit","input":{"file_path":"/home/dev/code/src/index/usage.cpp",)" +
            R"("old_string":")" + text.json(1500) + R"(","new_string":")" + text.json(4000) +
            R"(","replace_all":false}})",
    };
    for (int part = 0; part < 3; ++part) {
      // The ranges for the three parts are 10 to 109, 210 to 309 and 410 to 509. They don't
      // overlap, so the output count rises from line to line whatever is drawn.
      const int output = 10 + 200 * part + static_cast<int>(text.number(100));
      corpus.add(
          R"({"parentUuid":")" + text.word(36) +
          R"(","isSidechain":false,"userType":"external","cwd":"/home/dev/code/etl",)" +
          R"("sessionId":"a929fc08-20f2-4d72-933a-17338d514d95","version":"2.1.14",)" +
          R"("gitBranch":"refactor/core","message":{"id":")" + id +
          R"(","type":"message","role":"assistant","model":"claude-opus-4-5-20251101",)" +
          R"("content":[)" + contents[part] +
          R"(],"stop_reason":null,"stop_sequence":null,"usage":{"input_tokens":6,)" +
          R"("cache_creation_input_tokens":16501,"cache_read_input_tokens":)" +
          std::to_string(20000 + r) +
          R"(,"cache_creation":{"ephemeral_5m_input_tokens":0,"ephemeral_1h_input_tokens":16501},)" +
          R"("output_tokens":)" + std::to_string(output) +
          R"(,"service_tier":"standard"}},"requestId":")" + request +
          R"(","type":"assistant","uuid":")" + text.word(36) + R"(","timestamp":")" +
          timestamp(r * 3 + part) + "\"}");
    }
  }
  corpus.seal();
  return corpus;
}

// The total is input plus output only; the cached and reasoning counts are treated as parts of
// those two and are not added again.
std::string codexCounter(int64_t input, int64_t cached, int64_t output, int64_t reasoning) {
  return R"({"input_tokens":)" + std::to_string(input) + R"(,"cached_input_tokens":)" +
         std::to_string(cached) + R"(,"output_tokens":)" + std::to_string(output) +
         R"(,"reasoning_output_tokens":)" + std::to_string(reasoning) + R"(,"total_tokens":)" +
         std::to_string(input + output) + "}";
}

// One token_count record per response, running totals growing, rate limits on every record.
Corpus codexCorpus(int records) {
  Text text(11);
  Corpus corpus;
  int64_t input = 0, cached = 0, output = 0, reasoning = 0;
  for (int r = 0; r < records; ++r) {
    // Input is 13000 to 16999 tokens, and the cached part is always 200 less, so it never exceeds
    // the input.
    const int64_t lastInput = 13000 + text.number(4000), lastCached = lastInput - 200;
    const int64_t lastOutput = 100 + text.number(1000), lastReasoning = lastOutput / 3;
    // The totals take in this record before its line is written, so total_token_usage already
    // includes last_token_usage; in the first record the two are equal.
    input += lastInput, cached += lastCached, output += lastOutput, reasoning += lastReasoning;
    corpus.add(
        R"({"timestamp":")" + timestamp(r) +
        R"(","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":)" +
        codexCounter(input, cached, output, reasoning) + R"(,"last_token_usage":)" +
        codexCounter(lastInput, lastCached, lastOutput, lastReasoning) +
        R"(,"model_context_window":272000},"rate_limits":{"limit_id":"codex",)" +
        R"("limit_name":null,"primary":{"used_percent":)" + std::to_string(r % 100) +
        R"(.3,"window_minutes":300,"resets_at":1791990000},"secondary":{"used_percent":34.4,)" +
        R"("window_minutes":10080,"resets_at":1792281600},"credits":null,"plan_type":"pro"}}})");
  }
  corpus.seal();
  return corpus;
}

void BM_ProcessClaude(benchmark::State& bench) {
  const Corpus corpus = claudeCorpus(100);
  simdjson::dom::parser decoder;
  FileState state;
  EventPositions index;
  for (auto _ : bench) {
    // Each pass feeds the same ids again, so both events and index start empty; otherwise a pass
    // would meet responses left by the one before.
    state.events.clear();
    index.clear();
    for (size_t i = 0; i < corpus.lines.size(); ++i) {
      const bool ok = processClaude(state, corpus.line(i), decoder,
                                    static_cast<int64_t>(corpus.lines[i].first), index);
      if (!ok) bench.SkipWithError("a generated line failed to decode");
    }
    benchmark::DoNotOptimize(state.events.data());
  }
  // Three hundred lines must leave one event per response. This looks at the state after the last
  // pass and catches a reader that got fast by no longer merging.
  if (state.events.size() != 100) bench.SkipWithError("responses were not merged");
  bench.SetBytesProcessed(bench.iterations() * corpus.size());
  // Items are lines, not responses: 300 per pass here.
  bench.SetItemsProcessed(bench.iterations() * static_cast<int64_t>(corpus.lines.size()));
  bench.counters["line_bytes"] = static_cast<double>(corpus.size()) / corpus.lines.size();
}
BENCHMARK(BM_ProcessClaude);

void BM_ProcessCodex(benchmark::State& bench) {
  const Corpus corpus = codexCorpus(1000);
  simdjson::dom::parser decoder;
  FileState state;
  for (auto _ : bench) {
    state.events.clear();
    // The running totals start low again with each pass, so counters remembered from the last
    // record of the previous pass must not be compared with the first record of this one.
    state.previous.reset();
    state.last.reset();
    state.plan.reset();
    for (size_t i = 0; i < corpus.lines.size(); ++i) {
      const bool ok =
          processCodex(state, corpus.line(i), decoder, static_cast<int64_t>(corpus.lines[i].first));
      if (!ok) bench.SkipWithError("a generated line failed to decode");
    }
    benchmark::DoNotOptimize(state.events.data());
  }
  if (state.events.size() != 1000) bench.SkipWithError("records were not counted");
  bench.SetBytesProcessed(bench.iterations() * corpus.size());
  bench.SetItemsProcessed(bench.iterations() * static_cast<int64_t>(corpus.lines.size()));
  bench.counters["line_bytes"] = static_cast<double>(corpus.size()) / corpus.lines.size();
}
BENCHMARK(BM_ProcessCodex);

// The floor: simdjson's DOM parse of the same lines, nothing read from the document.
void parseOnly(benchmark::State& bench, const Corpus& corpus) {
  simdjson::dom::parser decoder;
  for (auto _ : bench) {
    for (size_t i = 0; i < corpus.lines.size(); ++i) {
      const auto line = corpus.line(i);
      // The false tells simdjson not to copy the line into a padded buffer of its own, so it reads
      // in place and relies on the bytes that follow each line in the corpus.
      auto parsed = decoder.parse(line.data(), line.size(), false);
      if (parsed.error()) bench.SkipWithError("a generated line failed to parse");
      benchmark::DoNotOptimize(parsed);
    }
  }
  bench.SetBytesProcessed(bench.iterations() * corpus.size());
  bench.SetItemsProcessed(bench.iterations() * static_cast<int64_t>(corpus.lines.size()));
}
// Same seed and response count as BM_ProcessClaude, so the two rates compare directly. The corpus
// is built before parseOnly starts its timed loop.
void BM_ParseOnlyClaude(benchmark::State& bench) { parseOnly(bench, claudeCorpus(100)); }
void BM_ParseOnlyCodex(benchmark::State& bench) { parseOnly(bench, codexCorpus(1000)); }
BENCHMARK(BM_ParseOnlyClaude);
BENCHMARK(BM_ParseOnlyCodex);

// The key digest every new event pays, on a key text of typical length.
void BM_KeyDigest(benchmark::State& bench) {
  const std::string text = "c/13862409523417170411/2026-10-14T12:10:20.975Z/1234567/1200000";
  for (auto _ : bench) benchmark::DoNotOptimize(digest(text));
  bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(BM_KeyDigest);

}  // namespace
}  // namespace brimwell

// Defines main, so it has to stand outside the namespaces.
BENCHMARK_MAIN();
