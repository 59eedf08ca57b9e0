// Signed 64-bit arithmetic that stops at the bounds instead of overflowing.
#pragma once

#include <cstdint>
#include <limits>

namespace brimwell {

// Sums of token counters saturate: an overflow would be undefined behaviour, and a count
// pinned at the bound is a better answer than a crash or a wrapped negative.
constexpr int64_t saturatingAdd(int64_t a, int64_t b) {
  int64_t result = 0;
  if (__builtin_add_overflow(a, b, &result)) {
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return result;
}

constexpr int64_t saturatingSub(int64_t a, int64_t b) {
  int64_t result = 0;
  if (__builtin_sub_overflow(a, b, &result)) {
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return result;
}

}  // namespace brimwell
