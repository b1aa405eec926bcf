#pragma once
// An output for tests: keeps everything mixed, either as the game loop runs
// (each frame's game time worth of frames) or on demand with render().

#include <vector>

#include "engine/audio/audio_output.h"

namespace engine {

class RecordingOutput : public AudioOutput {
 public:
  explicit RecordingOutput(int sample_rate = 44100, int channels = 1)
      : rate_(sample_rate), channels_(channels) {}

  int sample_rate() const override { return rate_; }
  int channels() const override { return channels_; }
  void start(Mixer& mixer) override { mixer_ = &mixer; }
  void frame(Mixer& mixer, double seconds) override;

  // Mixes `frames` more frames now and appends them.
  void render(int frames);
  // Every frame mixed so far: channels() interleaved floats per frame.
  const std::vector<float>& samples() const { return samples_; }
  void clear() { samples_.clear(); }

 private:
  int rate_, channels_;
  Mixer* mixer_ = nullptr;
  double owed_ = 0;  // fractions of a frame carried between game frames
  std::vector<float> samples_;
};

}  // namespace engine
