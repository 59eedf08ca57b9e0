// The 64-bit identity of a text.
#pragma once

#include <cstdint>
#include <string_view>

namespace brimwell {

// The first 8 bytes of the SHA-256 of the text's bytes, read little-endian: the same value
// on every machine. Thread-safe; allocates nothing.
uint64_t digest(std::string_view text);

}  // namespace brimwell
