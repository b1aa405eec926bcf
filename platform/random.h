#pragma once
// The seeded random source (--seed N: the same seed gives the same run).

#include "platform/math.h"

namespace rng {

// Uniform integer in [min, max); min itself when max <= min.
int range_int(int min, int max);
// Uniform float in [min, max].
float range_float(float min, float max);
// Uniform point inside the unit sphere.
Vec3 inside_unit_sphere();

}  // namespace rng
