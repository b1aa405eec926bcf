#include "engine/audio/loudness.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One second-order section, direct form I.
struct Section {
  double b0, b1, b2, a1, a2;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  double step(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// The K-weighting at any rate: the head's high shelf (+4 dB above ~1.7 kHz) and
// the low cut (~38 Hz), from their analogue prototypes (BS.1770's 48 kHz
// coefficients come out of these).
Section high_shelf(int rate) {
  const double gain_db = 3.999843853973347, f0 = 1681.974450955533, q = 0.7071752369554196;
  const double k = std::tan(kPi * f0 / rate), vh = std::pow(10.0, gain_db / 20);
  const double vb = std::pow(vh, 0.4996667741545416), a0 = 1 + k / q + k * k;
  return {(vh + vb * k / q + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
          2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

Section low_cut(int rate) {
  const double f0 = 38.13547087602444, q = 0.5003270373238773;
  const double k = std::tan(kPi * f0 / rate), a0 = 1 + k / q + k * k;
  return {1, -2, 1, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

// The highest level of one channel at four times its rate: each sample and the
// three points after it, interpolated by a windowed sinc (12 taps a side).
double true_peak(const float* samples, std::size_t frames, int channels, int channel) {
  constexpr int kTaps = 12, kPhases = 4;
  double table[kPhases][2 * kTaps];
  for (int p = 0; p < kPhases; ++p) {
    for (int t = 0; t < 2 * kTaps; ++t) {
      const double x = (t - kTaps + 1) - double(p) / kPhases;  // distance from the point, in samples
      const double sinc = x == 0 ? 1 : std::sin(kPi * x) / (kPi * x);
      const double window = 0.5 + 0.5 * std::cos(kPi * x / kTaps);  // Hann, over +-kTaps
      table[p][t] = sinc * window;
    }
  }
  auto at = [&](std::ptrdiff_t i) {
    return i < 0 || i >= std::ptrdiff_t(frames) ? 0.0 : double(samples[std::size_t(i) * channels + channel]);
  };
  double peak = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    peak = std::max(peak, std::fabs(at(std::ptrdiff_t(i))));
    for (int p = 1; p < kPhases; ++p) {
      double v = 0;
      for (int t = 0; t < 2 * kTaps; ++t) v += table[p][t] * at(std::ptrdiff_t(i) + t - kTaps + 1);
      peak = std::max(peak, std::fabs(v));
    }
  }
  return peak;
}

}  // namespace

Loudness measure_loudness(const float* samples, std::size_t frames, int channels, int sample_rate) {
  Loudness out;
  if (frames == 0 || channels < 1 || channels > 2 || sample_rate <= 0) return out;

  // The K-weighted power of each 100 ms step, both channels summed.
  const std::size_t step = std::size_t(sample_rate) / 10;
  std::vector<double> steps;
  std::vector<Section> shelf(std::size_t(channels), high_shelf(sample_rate));
  std::vector<Section> cut(std::size_t(channels), low_cut(sample_rate));
  double sum = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      const double y = cut[std::size_t(c)].step(shelf[std::size_t(c)].step(samples[i * channels + c]));
      sum += y * y;
    }
    if ((i + 1) % step == 0) {
      steps.push_back(sum / double(step));
      sum = 0;
    }
  }

  // 400 ms blocks, overlapping by 75 %; gated at -70 LUFS, then at 10 LU under
  // the mean of what passed.
  auto lufs = [](double power) { return -0.691 + 10 * std::log10(power); };
  std::vector<double> blocks;
  for (std::size_t i = 0; i + 4 <= steps.size(); ++i)
    blocks.push_back((steps[i] + steps[i + 1] + steps[i + 2] + steps[i + 3]) / 4);
  auto mean_above = [&](double gate, double& mean) {
    double total = 0;
    int n = 0;
    for (double b : blocks)
      if (b > 0 && lufs(b) > gate) {
        total += b;
        ++n;
      }
    mean = n ? total / n : 0;
    return n > 0;
  };
  double mean = 0;
  if (mean_above(-70, mean) && mean_above(lufs(mean) - 10, mean)) out.integrated_lufs = lufs(mean);

  double peak = 0;
  for (int c = 0; c < channels; ++c) peak = std::max(peak, true_peak(samples, frames, channels, c));
  if (peak > 0) out.true_peak_dbtp = 20 * std::log10(peak);
  return out;
}

}  // namespace engine
