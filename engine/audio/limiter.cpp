#include "engine/audio/limiter.h"

#include <cmath>

namespace engine {

namespace {

// The level that a peak `e` above the knee is brought to: rises with slope 1 at
// the knee (no corner to hear) and approaches the ceiling without reaching it.
float limited_level(float e) {
  constexpr float room = Limiter::kCeiling - Limiter::kKnee;
  const float over = (e - Limiter::kKnee) / room;
  return Limiter::kKnee + room * over / (1.0f + over);
}

}  // namespace

Limiter::Limiter(int sample_rate)
    : release_(static_cast<float>(std::exp(-1.0 / (kReleaseSeconds * sample_rate)))) {}

void Limiter::process(float* samples, int frames) {
  float env = envelope_, gain = gain_;
  for (int i = 0; i < frames; ++i) {
    const float a = std::fabs(samples[i]);
    env = a > env ? a : env * release_;
    if (env > kKnee) {
      gain = limited_level(env) / env;
      samples[i] *= gain;
    } else {
      gain = 1;
    }
  }
  envelope_ = env;
  gain_ = gain;
}

void Limiter::advance(int frames) {
  envelope_ *= std::pow(release_, static_cast<float>(frames));
  gain_ = envelope_ > kKnee ? limited_level(envelope_) / envelope_ : 1.0f;
}

}  // namespace engine
