#pragma once
// Totals and counters that stop at the ends of a 32-bit integer instead of
// wrapping round to the other sign: a gold balance near the top that gains a
// level's gold stays at the top instead of turning into a debt, and a level
// counter at the top stays there instead of going negative.

#include <cstdint>
#include <limits>

inline int32_t saturate(int64_t v) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v < lo ? lo : v > hi ? hi : v);
}

inline int32_t saturating_add(int32_t a, int32_t b) { return saturate(int64_t{a} + b); }
inline int32_t saturating_mul(int32_t a, int32_t b) { return saturate(int64_t{a} * b); }
