// Writes the lines of a Codex rollout: session meta, turn contexts, responses, token counts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/home/home_stats.h"
#include "bench/home/random_source.h"
#include "bench/home/text_pool.h"

namespace brimwell::bench {

// Appends one rollout to `out` as Codex logs it: session_meta, turn_context lines naming the
// model, reasoning with encrypted content, shell calls and patches with their outputs, and a
// token_count record with rate limits after each response (about one in twenty written twice
// in a row, and now and then one with "info": null). Every draw comes from `random`. Times are
// milliseconds since 1970; they start at `start` and never pass `latest`. Counts responses in
// `stats`. The writer keeps references to `out`, `random`, `pool` and `stats`.
class CodexWriter {
 public:
  CodexWriter(std::string& out, RandomSource& random, const TextPool& pool, HomeStats& stats,
              std::string cwd, int64_t start, int64_t latest);

  // Mean gap between two lines (at least 200 ms).
  void setPace(int64_t meanGapMs) { meanGap_ = std::max<int64_t>(meanGapMs, 200); }
  // Scales the length of every text and encoded blob (not ids, not token counts); 1 by default.
  void setTextScale(double scale) { textScale_ = scale; }
  // The model of the following turns, and the models a turn now and then switches to (the
  // usual four when `switches` is empty); `switches` must outlive the writer.
  void setModel(std::string_view model, const std::vector<std::string>& switches) {
    model_ = model;
    switches_ = &switches;
  }

  // The model of the latest turn.
  const std::string& model() const { return model_; }
  // The time of the last line written.
  int64_t time() const { return time_; }
  // The responses written so far.
  int64_t responses() const { return responses_; }

  // The opening lines: session_meta with session `id`, about `instructions` bytes of base
  // instructions and the repository of `project`, then the environment context.
  void meta(const std::string& id, size_t instructions, const std::string& project);
  // Where the rollout may be cut for a fork: the end of a token_count record, and the running
  // totals there.
  struct Cut {
    size_t bytes = 0;
    int64_t input = 0, cached = 0, output = 0, reasoning = 0;
  };
  const std::vector<Cut>& cuts() const { return cuts_; }

  // The opening of a fork or (`subagent`) a subagent `id` of the rollout `parentId`, as Codex
  // writes it: its session_meta naming the parent, then `copy` (whole lines of the parent's
  // rollout, up to `cut`) stamped anew a millisecond apart, then, when `marked`, the settings
  // line naming the fork (current builds; older ones write none). The fork's own turns follow
  // after a pause, their totals going on from the copy's.
  void fork(const std::string& id, const std::string& parentId, std::string_view copy,
            const Cut& cut, bool subagent, bool marked);
  // One user turn: context, prompt, then responses each closed by a token_count record.
  // Stops early once `out` reaches `target` bytes, always after a complete response.
  void turn(size_t target);

 private:
  // One set of counters, as a token_count record carries it.
  struct Counter {
    int64_t input = 0, cached = 0, output = 0, reasoning = 0;
  };

  void tick(int64_t extra = 0);
  void text(size_t len);
  void stamp(std::string_view type);
  void response(bool last);
  void counter(const Counter& c);
  void tokenCount(const Counter* total, const Counter* last);

  std::string& out_;
  RandomSource& random_;
  const TextPool& pool_;
  HomeStats& stats_;
  std::string cwd_, model_, effort_;
  const std::vector<std::string>* switches_ = nullptr;
  int64_t time_, latest_, meanGap_ = 8000, context_ = 0, primary_ = 0, secondary_ = 0;
  int64_t responses_ = 0;
  double textScale_ = 1.0;
  bool first_ = true;
  Counter total_;
  std::vector<Cut> cuts_;
};

}  // namespace brimwell::bench
