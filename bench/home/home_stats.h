// What a generated home holds: files, bytes and responses per tool, for the summary lines.
#pragma once

#include <cstdint>

namespace brimwell::bench {

// The response counts are the events a fresh index reports for the home: copied lines of
// resumed sessions and repeated token_count records count none.
struct HomeStats {
  int64_t claudeFiles = 0, claudeBytes = 0, subagentFiles = 0, resumedFiles = 0;
  int64_t codexFiles = 0, codexBytes = 0, archivedFiles = 0, forkFiles = 0;
  int64_t images = 0, imageBytes = 0, claudeResponses = 0, codexResponses = 0;
};

}  // namespace brimwell::bench
