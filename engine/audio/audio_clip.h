#pragma once
// A synthesised sound: mono float samples from -1 to 1. Clips are immutable once
// made and live as long as the clip library that made them, so the audio thread
// reads them without locks.
//
// Silent runs use length-only clips: `frames` says how long the sound is and
// `samples` stays empty, so no time goes into synthesis that nobody hears.

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;  // the recipe's asset path: "sounds/jump.json"
  int sample_rate = 44100;
  std::size_t frames = 0;      // the length in frames (samples.size() unless length-only)
  std::vector<float> samples;  // empty for a length-only clip
  bool length_only() const { return samples.empty(); }
  double length_seconds() const { return static_cast<double>(frames) / sample_rate; }
};

}  // namespace engine
