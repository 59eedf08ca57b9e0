// Integers written as text into generated log lines, without locale or allocation.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace brimwell::bench {

// Appends `v` in decimal.
inline void appendInt(std::string& out, int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<size_t>(r.ptr - buf));
}

// Appends a percentage kept in tenths with one decimal: 363 → "36.3". `tenths` ≥ 0.
inline void appendTenths(std::string& out, int64_t tenths) {
  appendInt(out, tenths / 10);
  out += '.';
  out += static_cast<char>('0' + tenths % 10);
}

// Appends the last `width` (at most 8) decimal digits of `v` ≥ 0, zero-padded: dates and times.
inline void appendDigits(std::string& out, int64_t v, int width) {
  char buf[8];
  for (int i = width - 1; i >= 0; --i, v /= 10) buf[i] = static_cast<char>('0' + v % 10);
  out.append(buf, width);
}

}  // namespace brimwell::bench
