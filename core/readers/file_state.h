// The reader state of one session file, as kept in memory and in the index cache.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/event.h"
#include "core/model/instant.h"
#include "core/model/plan.h"
#include "core/model/provider.h"
#include "core/readers/codex_counts.h"

namespace brimwell {

// Codex: what the reader knows of a rollout's own session and of the history it may copy from
// another one. A fork or a subagent begins its rollout with the parent's lines, token records
// included, stamped anew when copied: those records are the parent's usage, not new usage.
struct CodexLineage {
  std::optional<int64_t> created;       // the own id's time when it is a UUIDv7, ms since 1970
  std::optional<int64_t> historyStart;  // "subagent_history_start_ordinal": the first own line
  bool copying = false;                 // inside the copied history
  bool marked = false;                  // the copy is known to end at a marker, not at a pause
  std::optional<Instant> lineTime;      // while copying: the time of the last line read

  friend bool operator==(const CodexLineage&, const CodexLineage&) = default;
};

struct FileState {
  // Version of the reader that created a state; every new state carries this one.
  static constexpr int64_t kReaderVersion = 2;

  std::optional<int64_t> readerVersion = kReaderVersion;
  int64_t offset = 0;                   // byte position just after the last consumed line
  int64_t size = 0;                     // file size the state was last brought up to
  double modified = 0;                  // the file's modification time then, in seconds since 1970
  uint64_t session = 0;                 // session identity; starts as the file identity
  ModelName currentModel;               // Codex: model named by the latest turn_context
  std::optional<CodexCounts> previous;  // Codex: running totals of the last record with them
  std::optional<CodexCounts> last;      // Codex: per-response counters of the last record
  std::optional<Plan> plan;             // newest limit-window plan seen in the file
  // Codex: set by the file's own (first) session_meta; `session` is that id's digest then.
  std::optional<CodexLineage> lineage;
  std::vector<Event> events;  // in order of first appearance
  int64_t malformed = 0;      // complete lines that failed to decode

  // Whether a state loaded from the cache can be trusted for a file of `provider`: offsets,
  // counters and plan windows within their bounds, models normalised, events of `provider`.
  bool isValid(Provider provider) const;
};

}  // namespace brimwell
