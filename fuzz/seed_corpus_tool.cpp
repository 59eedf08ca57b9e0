// Writes the starting corpus of every fuzz target: log lines in the shapes the tools write,
// status files, timestamps, and cache files encoded from states the readers built.
//
//   seed_corpus <out dir> [<samples dir>]
//
// <out dir>/<target>/ receives one file per seed. With a samples directory (holding
// claude-session.jsonl and codex-rollout.jsonl) each of their lines becomes a seed as well.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <simdjson.h>

#include "core/index/cache_codec.h"
#include "core/readers/claude_reader.h"
#include "core/readers/codex_reader.h"
#include "tests/support/log_lines.h"

namespace fs = std::filesystem;
using namespace brimwell;

namespace {

// The order matters, because the strings are also fed one after another to a single state: the
// second msg_1 line can only meet the first if it comes later. The string without a line feed
// gives the target an unterminated last piece.
std::vector<std::string> claudeLines() {
  using testing::claudeLine;
  // Besides ordinary lines, these hold values at odds with each other or out of range: 50 thinking
  // tokens within 20 output tokens, a negative input count, a null model, a huge output count. The
  // msg_3 model carries two date suffixes, the case that passesLoadCheck in the fuzz support lets
  // through.
  return {
      claudeLine("msg_1", "2026-12-10T10:00:01.000Z", 10, 5),
      claudeLine("msg_1", "2026-12-10T10:00:02.000Z", 10, 40),  // the same response, later
      claudeLine("msg_2", "2026-12-10T10:05:00+02:00", 0, 7, "CLAUDE-OPUS-4-5-20251101", ""),
      claudeLine("msg_3", "2026-12-10T10:06:00Z", 1, 1, "claude-opus-4-5-20251105-20251101"),
      testing::claudeUserLine("hello"),
      R"({"type":"assistant","uuid":"u-9","timestamp":"2026-12-10T11:00:00Z","message":)"
      R"({"model":"claude-sonnet-5-5","usage":{"input_tokens":3,"cache_read_input_tokens":100,)"
      R"("cache_creation_input_tokens":100,"cache_creation":{"ephemeral_1h_input_tokens":30,)"
      R"("ephemeral_5m_input_tokens":70},"output_tokens":20,)"
      R"("output_tokens_details":{"thinking_tokens":50}}}})"
      "\n",
      R"({"type":"assistant","timestamp":"2026-12-10T11:00:00.5Z","message":{"model":null,)"
      R"("usage":{"input_tokens":-5,"output_tokens":100000000000000,)"
      R"("cache_creation":{"ephemeral_1h_input_tokens":30}}},"requestId":null})",
      R"({"type":"assistant","timestamp":"2026-12-10T11:00:00Z","message":{"model":"<synthetic>",)"
      R"("usage":{"input_tokens":1}}})"
      "\n",
  };
}

// Later records are compared with earlier ones, so the token lines stand in a fixed order after
// the meta and context lines: totals of 100 and 10, the same again, then 50 and 5.
std::vector<std::string> codexLines() {
  using testing::codexTokenLine;
  // The raw records add what the helpers' lines above do not show: 90 reasoning tokens against 80
  // output tokens, a null info beside rate limits, a used share of 150.5 percent and a window of 0
  // minutes.
  return {
      testing::codexMetaLine("s-1"),
      testing::codexContextLine("gpt-6.2-sol"),
      codexTokenLine("2026-12-10T09:30:00.000Z", 100, 10, 100, 10),
      codexTokenLine("2026-12-10T09:31:00.000Z", 100, 10, 100, 10, 20),  // repeated totals
      codexTokenLine("2026-12-10T09:32:00.000Z", 50, 5, 100, 10, 30),    // totals went back
      R"({"timestamp":"2026-12-10T09:33:00Z","type":"event_msg","payload":{"type":"token_count",)"
      R"("info":{"total_token_usage":{"input_tokens":1000,"cached_input_tokens":200,)"
      R"("cache_write_input_tokens":50,"output_tokens":80,"reasoning_output_tokens":90,)"
      R"("total_tokens":1080},"model":"gpt-6.3-astra"}}})"
      "\n",
      R"({"timestamp":"2026-12-10T09:34:00Z","type":"event_msg","payload":{"type":"token_count",)"
      R"("info":null,"rate_limits":{"primary":{"used_percent":150.5,"window_minutes":300,)"
      R"("resets_at":1791990000.25},"secondary":{"used_percent":34,"window_minutes":10080,)"
      R"("resets_at":1792281600},"plan_type":"Pro_Lite"}}})"
      "\n",
      R"({"timestamp":"2026-12-10T09:35:00Z","type":"event_msg","payload":{"type":"token_count",)"
      R"("rate_limits":{"limit_id":"other","primary":{"window_minutes":0}}}})",
      // A fork: its meta names the parent, the parent's meta and records are copied, the
      // settings line naming the fork ends the copy.
      R"({"timestamp":"2026-12-10T09:36:00.001Z","ordinal":0,"type":"session_meta","payload":)"
      R"({"id":"0193b0a0-0000-7000-8000-000000000002","forked_from_id":"s-1",)"
      R"("subagent_history_start_ordinal":4}})"
      "\n",
      R"({"timestamp":"2026-12-10T09:36:00.002Z","ordinal":1,"type":"session_meta","payload":)"
      R"({"id":"s-1"}})"
      "\n",
      R"({"timestamp":"2026-12-10T09:36:00.003Z","type":"turn_context","payload":)"
      R"({"turn_id":"0193b09f-0000-7000-8000-000000000001","model":"gpt-6.2-sol"}})"
      "\n",
      R"({"timestamp":"2026-12-10T09:36:00.004Z","type":"event_msg","payload":)"
      R"({"type":"thread_settings_applied","thread_id":"0193b0a0-0000-7000-8000-000000000002"}})"
      "\n",
      R"({"timestamp":"2026-12-10T09:36:00Z","type":"session_meta","payload":{"id":"f-1",)"
      R"("forked_from_id":"s-1","history_base":{"thread_id":"s-1"}}})"
      "\n",
  };
}

// Whole files rather than lines, since the status target hands its entire input to claudePlan at
// once.
std::vector<std::string> statusFiles() {
  // The first file has a plain and a precise usage that differ (12 and 12.345), a usage of 150,
  // above the 100 the target allows in a plan, and a null window. The second writes its fetch time
  // as 1.7e12 and has no windows. The third has a negative fetch time, two different account ids
  // and an empty window.
  return {
      R"({"oauthAccount":{"accountUuid":"a-1","planDisplayName":"Max"},)"
      R"("cachedUsageUtilization":{"fetchedAtMs":1700000000000,"accountUuid":"a-1","utilization":)"
      R"({"five_hour":{"utilization":12,"utilization_precise":12.345,)"
      R"("resets_at":"2026-12-10T15:00:00Z"},"seven_day":{"utilization":150,)"
      R"("resets_at":"2026-12-14T00:00:00.000+01:00"},"seven_day_opus":{"utilization":3,)"
      R"("resets_at":"2026-12-14T00:00:00Z"},"seven_day_sonnet":null}}})",
      R"({"cachedUsageUtilization":{"fetchedAtMs":1.7e12,"utilization":{}}})",
      R"({"oauthAccount":{"accountUuid":"a-1"},"cachedUsageUtilization":)"
      R"({"fetchedAtMs":-1,"accountUuid":"a-2","utilization":{"five_hour":{}}}})",
  };
}

std::vector<std::string> timestamps() {
  // These cover a leap day, the first and last four-digit years, zones written with a colon,
  // without one and as hours alone, and a month 13. The zone -2359 puts the instant 86340 seconds
  // after the wall time, just inside the target's bound of 86401.
  return {"2026-12-10T10:00:01.000Z",         "2026-12-10T10:00:01Z",
          "2024-02-29T23:59:59+05:30",        "0000-01-01T00:00:00-2359",
          "9999-12-31T23:59:59.999999999+00", "2026-13-01T00:00:00Z"};
}

// The lines of a file, each with its line feed.
std::vector<std::string> linesOf(const fs::path& file) {
  std::vector<std::string> lines;
  // A file that cannot be opened is not an error here: the first getline fails and the result is
  // empty, which main takes as having no sample.
  std::ifstream in(file, std::ios::binary);
  // getline drops the line feed, so it is put back. A last line that had none in the file gains
  // one.
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  return lines;
}

// Adds no separator: where the lines break is decided by the strings alone.
std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line;
  return all;
}

// The state the readers leave after all `lines`, as its cache file.
std::string cacheFileOf(const std::vector<std::string>& lines, Provider provider) {
  // State and key index start empty together and must stay a pair, because the index holds
  // positions in this state's events.
  simdjson::dom::parser decoder;
  FileState state;
  EventPositions index;
  for (const std::string& line : lines) {
    // The readers may read past the end of a line, so each one is copied with simdjson's padding
    // behind it. The view covers the line without that padding.
    const simdjson::padded_string padded(line);
    const std::string_view view(padded.data(), padded.size());
    if (provider == Provider::claude) {
      // The result is not looked at: the line targets check that a refused line leaves the state
      // as it was, so the loop simply goes on with the next one.
      processClaude(state, view, decoder, state.offset, index);
    } else {
      processCodex(state, view, decoder, state.offset);
    }
    // Moved only after the reader has run, so that each line is processed with the offset of its
    // own start. Refused lines count too, as they take up room in the file.
    state.offset += static_cast<int64_t>(line.size());
  }
  // Makes the file 17 bytes longer than what has been read, so the seed has a size that differs
  // from its offset.
  state.size = state.offset + 17;
  state.modified = 1796378400.123456789;
  // A state that does not encode becomes an empty seed instead of stopping the tool.
  return encodeFileState(state).value_or("");
}

class Corpus {
 public:
  explicit Corpus(fs::path directory) : directory_(std::move(directory)) {
    // Creates missing parent folders as well and accepts a folder that is already there.
    fs::create_directories(directory_);
  }
  void add(const std::string& bytes) {
    // Numbers start at 0 for each Corpus object, so a second run overwrites seeds of the same
    // number. Two objects on one directory would overwrite each other's files.
    std::ofstream(directory_ / ("seed-" + std::to_string(count_++)), std::ios::binary) << bytes;
  }
  void addEach(const std::vector<std::string>& seeds) {
    for (const std::string& seed : seeds) add(seed);
  }

 private:
  fs::path directory_;
  int count_ = 0;
};

}  // namespace

// Builds the line lists once and uses them twice: as input for the line targets, and run through
// the readers to make cache files.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: seed_corpus <out dir> [<samples dir>]\n");
    return 2;
  }
  const fs::path out = argv[1];
  std::vector<std::string> claude = claudeLines();
  std::vector<std::string> codex = codexLines();
  std::vector<std::string> claudeSample, codexSample;
  if (argc > 2) {
    claudeSample = linesOf(fs::path(argv[2]) / "claude-session.jsonl");
    codexSample = linesOf(fs::path(argv[2]) / "codex-rollout.jsonl");
  }

  Corpus claudeCorpus(out / "claude_line");
  claudeCorpus.addEach(claude);
  claudeCorpus.addEach(claudeSample);
  // Single lines cannot reach the merging of a response's later lines, so the built-in ones also
  // go in as one input. They stay well below the 64 lines the target reads.
  claudeCorpus.add(joined(claude));
  Corpus codexCorpus(out / "codex_line");
  codexCorpus.addEach(codex);
  codexCorpus.addEach(codexSample);
  codexCorpus.add(joined(codex));

  Corpus(out / "claude_status").addEach(statusFiles());
  Corpus(out / "iso_time").addEach(timestamps());

  Corpus cache(out / "cache_file");
  // The smallest valid starting point for the cache target: a state no reader has touched.
  cache.add(encodeFileState(FileState{}).value_or(""));
  cache.add(cacheFileOf(claude, Provider::claude));
  cache.add(cacheFileOf(codex, Provider::codex));
  // Tests the lines rather than argc, which also covers a samples directory whose file is missing
  // or empty.
  if (!claudeSample.empty()) cache.add(cacheFileOf(claudeSample, Provider::claude));
  if (!codexSample.empty()) cache.add(cacheFileOf(codexSample, Provider::codex));
  return 0;
}
