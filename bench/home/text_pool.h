// A pool of JSON-escaped prose, code and non-ASCII text that message contents are sliced from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench/home/random_source.h"

namespace brimwell::bench {

// The seed of the pool every generated home slices its texts from.
inline constexpr uint64_t kTextPoolSeed = 0x5eed'7e47ULL;

// Eight MiB of text built once from a seed; slicing it is far cheaper than composing every
// message, and the slices still hold quotes, backslashes, tabs, line feeds and multi-byte
// characters in realistic places.
class TextPool {
 public:
  explicit TextPool(uint64_t seed);

  // Appends about `len` bytes of escaped text, ready to sit between JSON quotes: a slice never
  // splits an escape sequence or a multi-byte UTF-8 character. One draw.
  void append(std::string& out, RandomSource& random, size_t len) const;

  // Appends `words` plain words separated by spaces, safe anywhere in JSON.
  static void phrase(std::string& out, RandomSource& random, int words);
  // One plain word, as used in file names.
  static std::string_view word(RandomSource& random);

 private:
  std::string text_;
  std::vector<uint8_t> cut_;  // 1 where a slice may start or end
};

// `len` scaled by `scale` (at least 1 byte), for homes whose texts are kept shorter than usual;
// exactly `len` at scale 1, so that the usual homes do not change.
inline size_t scaledLength(size_t len, double scale) {
  if (scale == 1.0) return len;
  const auto scaled = static_cast<size_t>(static_cast<double>(len) * scale);
  return scaled > 0 ? scaled : 1;
}

}  // namespace brimwell::bench
