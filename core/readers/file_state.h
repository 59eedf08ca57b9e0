// The reader state of one session file, as kept in memory and in the index cache.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/event.h"
#include "core/model/plan.h"
#include "core/model/provider.h"
#include "core/readers/codex_counts.h"

namespace brimwell {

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
  std::vector<Event> events;            // in order of first appearance
  int64_t malformed = 0;                // complete lines that failed to decode

  // Whether a state loaded from the cache can be trusted for a file of `provider`: offsets,
  // counters and plan windows within their bounds, models normalised, events of `provider`.
  bool isValid(Provider provider) const;
};

}  // namespace brimwell
