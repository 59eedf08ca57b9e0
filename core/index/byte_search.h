// A fast substring test on raw log bytes, the filter every log line goes through.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace brimwell {

// Whether any of `needles` (each at least 3 bytes) occurs in `haystack`, in one pass. Reads
// nothing outside `haystack`. Sixteen positions are compared at a time on two bytes of each
// needle, a pair that is rare in JSON text, and the few candidates are then checked whole;
// needles that share such a pair at the same distance are compared once.
template <size_t N>
bool containsAny(std::string_view haystack, const std::array<std::string_view, N>& needles);

extern template bool containsAny<1>(std::string_view, const std::array<std::string_view, 1>&);
extern template bool containsAny<3>(std::string_view, const std::array<std::string_view, 3>&);
extern template bool containsAny<4>(std::string_view, const std::array<std::string_view, 4>&);

inline bool containsBytes(std::string_view haystack, std::string_view needle) {
  return containsAny<1>(haystack, {needle});
}

}  // namespace brimwell
