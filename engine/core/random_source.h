#pragma once
// The seeded random source behind rng:: (platform/random.h). Our own algorithms
// (PCG32 and fixed conversions), so the same seed gives the same numbers with any
// standard library. Main thread only.

#include <cstdint>

#include "platform/math.h"

namespace engine {

class RandomSource {
 public:
  static constexpr uint64_t kDefaultSeed = 0x6a09e667f3bcc909ull;

  explicit RandomSource(uint64_t seed = kDefaultSeed) { reseed(seed); }
  void reseed(uint64_t seed);

  uint32_t next_u32();
  // Uniform in [0, bound) without bias; 0 when bound is 0.
  uint32_t below(uint32_t bound);
  // Uniform in [min, max); min when max <= min.
  int range_int(int min, int max);
  // Uniform in [min, max], both ends reachable.
  float range_float(float min, float max);
  // Uniform inside the unit sphere (length below 1).
  Vec3 inside_unit_sphere();

 private:
  uint64_t state_ = 0;
  uint64_t inc_ = 0;
};

// The process-wide source that rng:: draws from.
RandomSource& random_source();
// Reseeds it (--seed N; the test fixture seeds a fixed value).
void seed_random(uint64_t seed);

}  // namespace engine
