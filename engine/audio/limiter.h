#pragma once
// The mix's last stage: a peak limiter that keeps the loud mix, and many sounds
// at once, under its ceiling without clipping them.
//
// Below the knee it does nothing at all, so the quiet stretches pass untouched.
// Above it (the music's loudest notes, an effect over them, pile-ups), a peak
// envelope (instant attack, slow release) sets one gain for the whole waveform,
// bending the level smoothly towards the ceiling: the waveform is turned down,
// never flattened. Runs on the audio thread: no allocation, no locks.

namespace engine {

class Limiter {
 public:
  // The level the mix never reaches: 1.5 dB under full scale, so that the
  // peaks between the samples stay under -1 dBFS too, where a phone's
  // converter and an encoder no longer clip them.
  static constexpr float kCeiling = 0.841f;
  static constexpr float kKnee = 0.5f;            // -6 dBFS: where limiting starts
  static constexpr double kReleaseSeconds = 0.2;  // how fast the gain comes back

  explicit Limiter(int sample_rate);

  // Limits `frames` mono samples in place; every result lies under kCeiling.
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
