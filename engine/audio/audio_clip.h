#pragma once
// A synthesised sound: mono float samples from -1 to 1. Clips are immutable once
// made and live as long as the clip library that made them, so the audio thread
// reads them without locks.

#include <string>
#include <vector>

namespace engine {

struct AudioClip {
  std::string name;  // the recipe's asset path: "sounds/jump.json"
  int sample_rate = 44100;
  std::vector<float> samples;
  double length_seconds() const { return static_cast<double>(samples.size()) / sample_rate; }
};

}  // namespace engine
