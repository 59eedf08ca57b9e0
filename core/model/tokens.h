// Token counts of one response or of a sum of responses.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/model/saturating.h"

namespace brimwell {

struct Tokens {
  int64_t input = 0;      // prompt tokens neither read from nor written to the cache
  int64_t read = 0;       // prompt tokens served from the cache
  int64_t write = 0;      // prompt tokens written to the cache, short-lived (5 minutes)
  int64_t longWrite = 0;  // prompt tokens written to the cache, long-lived (1 hour)
  int64_t output = 0;     // generated tokens, reasoning included
  int64_t reasoning = 0;  // the part of `output` spent on reasoning; never added on top

  Tokens() = default;
  // Keeps the invariant reasoning <= output by storing the smaller of the two.
  constexpr Tokens(int64_t input, int64_t read, int64_t write, int64_t longWrite, int64_t output,
                   int64_t reasoning)
      : input(input),
        read(read),
        write(write),
        longWrite(longWrite),
        output(output),
        reasoning(std::min(reasoning, output)) {}

  // input + read + write + longWrite + output; reasoning is part of output.
  constexpr int64_t total() const {
    return saturatingAdd(saturatingAdd(saturatingAdd(saturatingAdd(input, read), write), longWrite),
                         output);
  }
  // Everything but the output.
  constexpr int64_t prompt() const { return saturatingSub(total(), output); }

  constexpr Tokens& operator+=(const Tokens& other) {
    input = saturatingAdd(input, other.input);
    read = saturatingAdd(read, other.read);
    write = saturatingAdd(write, other.write);
    longWrite = saturatingAdd(longWrite, other.longWrite);
    output = saturatingAdd(output, other.output);
    reasoning = saturatingAdd(reasoning, other.reasoning);
    return *this;
  }

  friend constexpr bool operator==(const Tokens&, const Tokens&) = default;
};

}  // namespace brimwell
