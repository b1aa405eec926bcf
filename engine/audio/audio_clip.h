#pragma once
// A synthesised sound: mono 16-bit samples, full scale -32767..32767 for -1..1
// (the depth a sound card plays; half the memory of floats). Clips are
// immutable once made and live as long as the clip library that made them, so
// the audio thread reads them without locks.
//
// Silent runs use length-only clips: `frames` says how long the sound is and
// `samples` stays empty, so no time goes into synthesis that nobody hears.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  static constexpr float kFullScale = 32767.0f;
  static constexpr float kSampleScale = 1.0f / kFullScale;  // one step of a sample, as a level

  std::string name;  // the recipe's asset path: "sounds/jump.json"
  int sample_rate = 44100;
  std::size_t frames = 0;             // the length in frames (samples.size() unless length-only)
  std::vector<std::int16_t> samples;  // empty for a length-only clip
  bool length_only() const { return samples.empty(); }
  double length_seconds() const { return static_cast<double>(frames) / sample_rate; }
  // Sample `i` as a level from -1 to 1: what the mixer plays.
  float sample(std::size_t i) const { return static_cast<float>(samples[i]) * kSampleScale; }

  // A level from -1 to 1 (beyond is held at full scale) as the nearest sample.
  static std::int16_t quantize(float level) {
    return static_cast<std::int16_t>(std::lround(std::clamp(level, -1.0f, 1.0f) * kFullScale));
  }
  // Replaces the samples with `levels`, quantised.
  void set_levels(const std::vector<float>& levels) {
    samples.resize(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) samples[i] = quantize(levels[i]);
    frames = samples.size();
  }
};

}  // namespace engine
