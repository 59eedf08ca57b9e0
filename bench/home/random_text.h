// Random identifiers and encoded blobs of generated log lines: UUIDs, tokens, hex, base64.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bench/home/random_source.h"

namespace brimwell::bench {

// Appends `n` characters of base64 (no padding), ten characters per draw.
void appendBase64(std::string& out, RandomSource& random, size_t n);
// Appends `n` characters of [A-Za-z0-9], one draw each.
void appendBase62(std::string& out, RandomSource& random, size_t n);
// Appends `n` lower-case hexadecimal digits, one draw each.
void appendHex(std::string& out, RandomSource& random, size_t n);

// A version 4 UUID in its 36-character text form, from two draws.
std::string uuid(RandomSource& random);
// `prefix` followed by `n` base62 characters, as message, request and tool ids look.
std::string token(RandomSource& random, std::string_view prefix, size_t n);
// `n` lower-case hexadecimal digits.
std::string hexId(RandomSource& random, size_t n);

}  // namespace brimwell::bench
