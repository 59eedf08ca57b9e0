// Writes the lines of a Claude Code session log: user turns, tool round trips, responses.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bench/home/home_stats.h"
#include "bench/home/random_source.h"
#include "bench/home/text_pool.h"

namespace brimwell::bench {

// Claude Code versions a session can be written by.
inline constexpr std::array<std::string_view, 4> kClaudeVersions = {"2.1.14", "2.1.9", "2.0.77",
                                                                    "2.1.3"};

// Where and who a Claude Code log line belongs to; `agentId` is set in a subagent's log.
struct ClaudeSource {
  std::string cwd, sessionId, version, branch, agentId;
};

// The tool an assistant response asks for.
enum class ClaudeTool { kNone, kEdit, kWrite, kBash, kRead, kGrep, kTask };

// Appends one conversation to `out` as Claude Code logs it: file-history snapshots, long user
// turns, responses spread over up to three lines that share the message and request ids (the
// earlier lines of a streamed response carry a smaller output count), tool results that repeat
// their content in "toolUseResult" (sometimes a base64 image), progress lines of subagents with
// nested usage, and now and then a "<synthetic>" line. Every draw comes from `random`, so the
// same seed gives the same bytes. Times are milliseconds since 1970; they start at `start` and
// never pass `latest`. Counts responses and images in `stats`. The writer keeps references to
// `out`, `random`, `pool` and `stats`, which must outlive it.
class ClaudeWriter {
 public:
  ClaudeWriter(std::string& out, RandomSource& random, const TextPool& pool, HomeStats& stats,
               ClaudeSource source, int64_t start, int64_t latest);

  // Mean gap between two lines (at least 200 ms); sessions stretch from minutes to hours.
  void setPace(int64_t meanGapMs) { meanGap_ = std::max<int64_t>(meanGapMs, 200); }
  // The model of the following responses (one in sixteen still says the occasional model).
  void setModel(std::string_view model) { model_ = model; }
  // The model one response in sixteen names instead, claude-haiku-5-5 unless set.
  void setOccasionalModel(std::string_view model) { occasional_ = model; }
  const std::string& occasionalModel() const { return occasional_; }
  // The uuid the next line names as its parent.
  void setParent(std::string uuid) { parent_ = std::move(uuid); }
  // Scales the length of every text and encoded blob (not ids, not token counts) and the share
  // of file reads that return an image; 1 by default.
  void setTextScale(double scale) { textScale_ = scale; }
  // Continues a conversation whose cached context is `context` tokens: the next response
  // reads it from the cache.
  void resume(int64_t context) {
    first_ = false;
    context_ = context;
  }

  // The time of the last line written.
  int64_t time() const { return time_; }
  // The responses written so far.
  int64_t responses() const { return responses_; }

  // A summary line pointing at `leaf`, as a resumed session starts.
  void summary(std::string_view leaf);
  // One user turn: a file-history snapshot, the prompt, tool round trips, a closing answer.
  // Stops early once `out` reaches `target` bytes, always after a complete response.
  void turn(size_t target);
  // One complete assistant response; returns the tool_use id when it asks for `tool`.
  // `oneLine` writes the response as a single text line.
  std::string response(ClaudeTool tool, bool oneLine = false);
  // An assistant line that is no model response ("<synthetic>", all counters 0).
  void synthetic();

 private:
  size_t pickModel();
  ClaudeTool pickTool();
  void tick(int64_t extra = 0);
  void text(size_t len);
  void header();
  void snapshot(const std::string& messageId);
  void filePath(bool absolute);
  void usage(int64_t input, int64_t created, int64_t read, int64_t h1, int64_t output);
  void subagentUsage(int64_t outputLo, int64_t outputHi);
  void toolUse(ClaudeTool tool, const std::string& id, size_t size);
  void toolResult(ClaudeTool tool, const std::string& toolId, size_t target);
  void progress(const std::string& toolId);

  std::string& out_;
  RandomSource& random_;
  const TextPool& pool_;
  HomeStats& stats_;
  ClaudeSource source_;
  std::string parent_, model_, occasional_ = "claude-haiku-5-5";
  int64_t time_, latest_, meanGap_ = 8000, context_ = 0, responses_ = 0;
  size_t sizeSeen_ = 0;
  double textScale_ = 1.0;
  bool ttl1h_ = true, first_ = true;
};

}  // namespace brimwell::bench
