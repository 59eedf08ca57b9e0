// The deterministic random source of generated homes: xoshiro256** seeded through splitmix64.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace brimwell::bench {

// The same seed gives the same sequence on every machine and build, which is what makes a
// generated home byte-identical from run to run. Not for anything that needs real randomness.
class RandomSource {
 public:
  explicit RandomSource(uint64_t seed) {
    for (auto& word : state_) word = splitmix64(seed);
  }

  // The next 64 random bits.
  uint64_t next() {
    const uint64_t result = rotl(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotl(state_[3], 45);
    return result;
  }
  // Uniform in [0, n), 0 when n is 0; the modulo bias is irrelevant at these ranges.
  uint64_t below(uint64_t n) { return n == 0 ? 0 : next() % n; }
  // Uniform in [lo, hi], both included; `lo` when the range is empty.
  int64_t between(int64_t lo, int64_t hi) {
    return hi <= lo ? lo : lo + static_cast<int64_t>(below(static_cast<uint64_t>(hi - lo) + 1));
  }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // True with probability `p`.
  bool chance(double p) { return unit() < p; }
  // Standard normal (Box–Muller), two draws.
  double normal() {
    const double u1 = std::max(unit(), 1e-300);
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * unit());
  }
  // Log-normal around `median`, clamped to [lo, hi]: sizes and counts with a long tail.
  int64_t spread(double median, double sigma, int64_t lo, int64_t hi) {
    const double v = median * std::exp(sigma * normal());
    return std::clamp(static_cast<int64_t>(v), lo, hi);
  }
  // One element of `a`, uniformly.
  template <class T, size_t N>
  const T& pick(const std::array<T, N>& a) {
    return a[below(N)];
  }

 private:
  static uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  uint64_t state_[4];
};

}  // namespace brimwell::bench
