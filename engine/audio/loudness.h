#pragma once
// How loud a mix is, as phones and broadcasters measure it: the integrated
// loudness in LUFS (K-weighted, gated over 400 ms blocks, ITU-R BS.1770) and the
// true peak in dBTP (the highest level between the samples too, found at four
// times the rate). For measuring the game's mix against where phone apps play.

#include <cstddef>

namespace engine {

struct Loudness {
  double integrated_lufs = -70;  // -70 (the absolute gate) for silence
  double true_peak_dbtp = -200;  // -200 for silence
};

// `frames` frames of `channels` (1 or 2) interleaved samples at `sample_rate`.
// Both channels count alike, as a phone's two speakers play them.
Loudness measure_loudness(const float* samples, std::size_t frames, int channels, int sample_rate);

}  // namespace engine
