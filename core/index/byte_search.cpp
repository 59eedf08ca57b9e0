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
  // often quotes, which are everywhere in JSON.
  size_t second[N];
  __m128i first[N], last[N];
  size_t reach = 0;
  for (size_t k = 0; k < N; ++k) {
    if (needles[k].size() < 3) return false;
    second[k] = needles[k].size() - 2;
    first[k] = _mm_set1_epi8(needles[k][1]);
    last[k] = _mm_set1_epi8(needles[k][second[k]]);
    reach = std::max(reach, second[k]);
  }
  // The block at i covers the starting positions i..i+15.
  for (; i + reach + 16 <= n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + 1));
    unsigned masks[N];
    unsigned any = 0;
    for (size_t k = 0; k < N; ++k) {
      const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + second[k]));
      masks[k] = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_and_si128(_mm_cmpeq_epi8(x, first[k]), _mm_cmpeq_epi8(y, last[k]))));
      any |= masks[k];
    }
    if (__builtin_expect(any == 0, 1)) continue;
    for (size_t k = 0; k < N; ++k) {
      for (unsigned mask = masks[k]; mask != 0; mask &= mask - 1) {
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

}  // namespace brimwell
