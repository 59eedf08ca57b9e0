// The headless verify command: two refreshes of one index, printed as counters and totals.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace brimwell {

// Refreshes an index over `home` with `cache` as its cache directory twice, writing after
// each pass the counter line and the 90-day breakdown to `out`. Prints no errors: every
// problem shows in the counters.
void audit(const std::filesystem::path& home, const std::filesystem::path& cache, FILE* out);

// A double as the shortest text that reads back to it: fixed notation with at least one
// fraction digit between 1e-4 and 2^53 ("2.0", "13.5"), exponent notation outside ("5e-05").
std::string shortestText(double value);

}  // namespace brimwell
