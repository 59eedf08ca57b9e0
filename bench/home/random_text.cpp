// Random identifiers and encoded blobs of generated log lines.
#include "bench/home/random_text.h"

#include <algorithm>
#include <cstdint>

namespace brimwell::bench {
namespace {

// Turns random draws into characters of fixed alphabets, either appended to a line being built or
// returned as a whole identifier. The number of draws is part of the result: callers go on drawing
// from the same source, so changing it here alters everything they generate afterwards.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kBase62[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr char kHex[] = "0123456789abcdef";

void appendAlphabet(std::string& out, RandomSource& random, size_t n, const char* alphabet,
                    uint64_t size) {
  // `size` counts the alphabet's characters without the terminating zero, which must never be
  // picked.
  for (size_t i = 0; i < n; ++i) out += alphabet[random.below(size)];
}

}  // namespace

void appendBase64(std::string& out, RandomSource& random, size_t n) {
  size_t at = out.size();
  out.resize(at + n);
  char* p = out.data() + at;
  while (n > 0) {
    uint64_t x = random.next();
    // Ten characters use 60 of the 64 bits and the top four are dropped; n = 25 takes three draws,
    // for 10, 10 and 5 characters.
    const size_t k = std::min<size_t>(n, 10);
    for (size_t i = 0; i < k; ++i, x >>= 6) *p++ = kBase64[x & 63];
    n -= k;
  }
}

void appendBase62(std::string& out, RandomSource& random, size_t n) {
  appendAlphabet(out, random, n, kBase62, 62);
}

void appendHex(std::string& out, RandomSource& random, size_t n) {
  appendAlphabet(out, random, n, kHex, 16);
}

std::string uuid(RandomSource& random) {
  uint64_t hi = random.next(), lo = random.next();
  // Bits 12 to 15 of `hi` are its thirteenth digit, the first of the third group.
  hi = (hi & ~0xf000ULL) | 0x4000ULL;                         // version 4
  lo = (lo & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;  // RFC 4122 variant
  std::string s(36, '-');
  int pos = 0;
  for (int i = 0; i < 32; ++i) {
    // The string starts as all dashes, so stepping over these four positions leaves them in place
    // and gives groups of 8, 4, 4, 4 and 12.
    if (pos == 8 || pos == 13 || pos == 18 || pos == 23) ++pos;
    const uint64_t w = i < 16 ? hi : lo;
    // Digits go from the highest four bits down: i = 0 shifts by 60, i = 15 by 0, and i = 16
    // starts again at the top of `lo`.
    s[pos++] = kHex[(w >> (60 - 4 * (i % 16))) & 15];
  }
  return s;
}

std::string token(RandomSource& random, std::string_view prefix, size_t n) {
  std::string s(prefix);
  appendBase62(s, random, n);
  return s;
}

std::string hexId(RandomSource& random, size_t n) {
  std::string s;
  appendHex(s, random, n);
  return s;
}

}  // namespace brimwell::bench
