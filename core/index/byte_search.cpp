// SSE2 substring search (every x86-64 processor has SSE2); memmem elsewhere.
#include "core/index/byte_search.h"

#include <string.h>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brimwell {

template <size_t N>
bool containsAny(std::string_view haystack, const std::array<std::string_view, N>& needles) {
  const char* h = haystack.data();
  const size_t n = haystack.size();
  size_t i = 0;
#if defined(__SSE2__)
  // Anchors: the second and the second-to-last byte of each needle. The first and last are
  // often quotes, which are everywhere in JSON. A needle that has an earlier needle's pair of
  // bytes at the same distance shares its anchor instead, which costs nothing more per block.
  size_t anchorOf[N];
  size_t second[N];
  char firstByte[N], lastByte[N];
  __m128i first[N], last[N];
  size_t anchors = 0;
  size_t reach = 0;
  for (size_t k = 0; k < N; ++k) {
    const std::string_view needle = needles[k];
    if (needle.size() < 3) return false;
    size_t a = 0;
    while (a < anchors && !(needle[1] == firstByte[a] && second[a] <= needle.size() - 2 &&
                            needle[second[a]] == lastByte[a])) {
      ++a;
    }
    if (a == anchors) {
      second[a] = needle.size() - 2;
      firstByte[a] = needle[1];
      lastByte[a] = needle[second[a]];
      first[a] = _mm_set1_epi8(firstByte[a]);
      last[a] = _mm_set1_epi8(lastByte[a]);
      reach = std::max(reach, second[a]);
      ++anchors;
    }
    anchorOf[k] = a;
  }
  // The block at i covers the starting positions i..i+15.
  for (; i + reach + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + 1));
    unsigned masks[N];
    unsigned any = 0;
    for (size_t a = 0; a < anchors; ++a) {
      const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + second[a]));
      masks[a] = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_and_si128(_mm_cmpeq_epi8(x, first[a]), _mm_cmpeq_epi8(y, last[a]))));
      any |= masks[a];
    }
    if (__builtin_expect(any == 0, 1)) continue;
    for (size_t k = 0; k < N; ++k) {
      for (unsigned mask = masks[anchorOf[k]]; mask != 0; mask &= mask - 1) {
        const size_t start = i + static_cast<size_t>(__builtin_ctz(mask));
        if (start + needles[k].size() <= n &&
            std::memcmp(h + start, needles[k].data(), needles[k].size()) == 0) {
          return true;
        }
      }
    }
  }
#endif
  for (std::string_view needle : needles) {
    if (memmem(h + i, n - i, needle.data(), needle.size()) != nullptr) return true;
  }
  return false;
}

template bool containsAny<1>(std::string_view, const std::array<std::string_view, 1>&);
template bool containsAny<3>(std::string_view, const std::array<std::string_view, 3>&);
template bool containsAny<4>(std::string_view, const std::array<std::string_view, 4>&);

}  // namespace brimwell
