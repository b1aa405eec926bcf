/*
 * Steps a 64-bit state and derives every other kind of draw from next_u32(). Repeating a run
 * therefore needs the same calls in the same order, as well as the same seed; below() and
 * inside_unit_sphere() may use several steps per result.
 */
#include "engine/core/random_source.h"

#include "platform/random.h"

namespace engine {

// PCG32 (XSH RR), seeded as its reference implementation does.
void RandomSource::reseed(uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the state to run through all 2^64 values.
  inc_ = (seed << 1u) | 1u;
  next_u32();
  state_ += seed ^ 0x9e3779b97f4a7c15ull;
  next_u32();
}

uint32_t RandomSource::next_u32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ull + inc_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // The mask keeps the left shift at 0 when rot is 0; a shift by 32 would be undefined.
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

uint32_t RandomSource::below(uint32_t bound) {
  if (bound == 0) return 0;
  // Rejection of the low end keeps every value equally likely.
  uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    uint32_t r = next_u32();
    // For bound 10 the threshold is 6: 0 to 5 are redrawn, and the 4294967290 values left divide
    // evenly by 10.
    if (r >= threshold) return r % bound;
  }
}

int RandomSource::range_int(int min, int max) {
  if (max <= min) return min;
  // Subtracting in 64 bits avoids int overflow: the full int range gives 4294967295, which still
  // fits.
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  return static_cast<int>(static_cast<int64_t>(min) + below(span));
}

float RandomSource::range_float(float min, float max) {
  // 24 bits over [0, 1] inclusive: both ends can come up.
  float u = static_cast<float>(next_u32() >> 8) / static_cast<float>((1u << 24) - 1);
  return min + (max - min) * u;
}

Vec3 RandomSource::inside_unit_sphere() {
  for (;;) {
    // About 52% of the cube lies inside the sphere, so two tries are typical. Braces fix the draw
    // order as x, y, z.
    Vec3 p{range_float(-1, 1), range_float(-1, 1), range_float(-1, 1)};
    if (p.length_squared() < 1.0f) return p;
  }
}

RandomSource& random_source() {
  static RandomSource source;
  return source;
}

void seed_random(uint64_t seed) { random_source().reseed(seed); }

}  // namespace engine

namespace rng {

int range_int(int min, int max) { return engine::random_source().range_int(min, max); }
float range_float(float min, float max) { return engine::random_source().range_float(min, max); }
Vec3 inside_unit_sphere() { return engine::random_source().inside_unit_sphere(); }

}  // namespace rng
