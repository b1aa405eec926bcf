#pragma once
// A two-pole resonant filter (the RBJ cookbook's low-, high- and band-pass), in
// transposed direct form II so its cutoff may glide while it runs.

#include <algorithm>
#include <cmath>

#include "engine/audio/sound_recipe.h"

namespace engine {

class Biquad {
 public:
  void set(Filter::Type type, double cutoff_hz, double q, double sample_rate) {
    double f = std::clamp(cutoff_hz, 10.0, 0.45 * sample_rate);
    double w0 = 2 * 3.14159265358979323846 * f / sample_rate;
    double c = std::cos(w0), alpha = std::sin(w0) / (2 * q);
    double a0 = 1 + alpha;
    switch (type) {
      case Filter::Type::Lowpass:
        b0_ = (1 - c) / 2;
        b1_ = 1 - c;
        b2_ = (1 - c) / 2;
        break;
      case Filter::Type::Highpass:
        b0_ = (1 + c) / 2;
        b1_ = -(1 + c);
        b2_ = (1 + c) / 2;
        break;
      case Filter::Type::Bandpass:
        b0_ = alpha;
        b1_ = 0;
        b2_ = -alpha;
        break;
    }
    b0_ /= a0;
    b1_ /= a0;
    b2_ /= a0;
    a1_ = -2 * c / a0;
    a2_ = (1 - alpha) / a0;
  }
  double process(double x) {
    double y = b0_ * x + z1_;
    z1_ = b1_ * x - a1_ * y + z2_;
    z2_ = b2_ * x - a2_ * y;
    return y;
  }

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double z1_ = 0, z2_ = 0;
};

}  // namespace engine
