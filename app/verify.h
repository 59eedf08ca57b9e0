// The headless verify command: two refreshes of one index, printed as counters and totals.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace brimwell {

// Refreshes an index over `home` with `cache` as its cache directory twice, writing after
// each pass the counter line and the 90-day breakdown to `out`, and returns the exit status.
// Problems with the files show only in the counters (status 0). A refresh that runs out of
// memory ends the run instead: one line on `errors` names the stage, and the status is 1.
int audit(const std::filesystem::path& home, const std::filesystem::path& cache, FILE* out,
          FILE* errors = stderr);

// A double as the shortest text that reads back to it: fixed notation with at least one
// fraction digit between 1e-4 and 2^53 ("2.0", "13.5"), exponent notation outside ("5e-05").
std::string shortestText(double value);

}  // namespace brimwell
