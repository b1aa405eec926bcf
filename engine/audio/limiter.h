#pragma once
// The mix's last stage: a peak limiter that keeps many sounds at once under full
// scale without clipping them.
//
// Below the knee it does nothing at all, so ordinary play (the music and an
// effect or two) passes untouched and nothing pumps. Above it, a peak envelope
// (instant attack, slow release) sets one gain for the whole waveform, bending
// the level smoothly towards full scale: the waveform is turned down, never
// flattened. Runs on the audio thread: no allocation, no locks.

namespace engine {

class Limiter {
 public:
  static constexpr float kKnee = 0.708f;          // -3 dBFS: where limiting starts
  static constexpr double kReleaseSeconds = 0.2;  // how fast the gain comes back

  explicit Limiter(int sample_rate);

  // Limits `frames` mono samples in place; every result lies inside -1..1.
  void process(float* samples, int frames);
  // `frames` frames of silence pass (the envelope falls as if mixed).
  void advance(int frames);
  // The gain the last sample got (1 when not limiting).
  float gain() const { return gain_; }

 private:
  float release_;  // the envelope's fall per frame
  float envelope_ = 0;
  float gain_ = 1;
};

}  // namespace engine
