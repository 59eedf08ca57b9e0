// The bounds every token counter read from a tool's file is held to.
#pragma once

#include <cstdint>
#include <optional>

namespace brimwell {

// The largest counter a log may report; anything larger is taken as garbage.
inline constexpr int64_t kMaxCounter = 100'000'000'000'000;

// A counter as the readers use it: 0 when absent, kept within 0...kMaxCounter, 0 otherwise.
constexpr int64_t clampCounter(std::optional<int64_t> value) {
  return value && *value >= 0 && *value <= kMaxCounter ? *value : 0;
}

}  // namespace brimwell
