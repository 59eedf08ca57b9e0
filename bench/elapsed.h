// Wall-clock milliseconds of one call, for the benchmark tools that time a single run.
#pragma once

#include <chrono>
#include <utility>

namespace brimwell::bench {

// Runs `f` once and returns how long it took, in milliseconds of the steady clock.
template <class F>
double milliseconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  std::forward<F>(f)();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace brimwell::bench
