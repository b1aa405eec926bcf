// The loudness meter against signals whose loudness is known.

#include "engine/audio/loudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// `seconds` of a sine in both channels (or the left alone).
std::vector<float> sine(double hz, double amplitude, double seconds, int rate, double phase = 0,
                        bool both = true) {
  std::vector<float> out;
  for (int i = 0; i < int(seconds * rate); ++i) {
    const float v = float(amplitude * std::sin(2 * kPi * hz * i / rate + phase));
    out.push_back(v);
    out.push_back(both ? v : 0.0f);
  }
  return out;
}

engine::Loudness measure(const std::vector<float>& s, int rate) {
  return engine::measure_loudness(s.data(), s.size() / 2, 2, rate);
}

TEST(Loudness, ReadsSinesAsTheStandardSays) {
  // A full-scale 1 kHz sine in one channel reads -3.01 LUFS; the K-weighting
  // leaves 1 kHz within a tenth of a dB, at either device rate.
  struct Case {
    double amplitude;
    bool both;
    int rate;
    double lufs;
  };
  for (const Case& c : {Case{1.0, false, 48000, -3.01}, Case{1.0, true, 48000, 0.0},
                        Case{0.1, true, 44100, -20.0}, Case{0.1, false, 44100, -23.01}}) {
    const engine::Loudness l = measure(sine(997, c.amplitude, 5, c.rate, 0, c.both), c.rate);
    EXPECT_NEAR(l.integrated_lufs, c.lufs, 0.1) << c.amplitude << " at " << c.rate;
    EXPECT_NEAR(l.true_peak_dbtp, 20 * std::log10(c.amplitude), 0.1) << c.amplitude << " at " << c.rate;
  }
}

TEST(Loudness, GatesSilenceAndQuietStretchesOut) {
  const int rate = 48000;
  EXPECT_EQ(measure(std::vector<float>(2 * rate * 3, 0.0f), rate).integrated_lufs, -70);
  // Loud for 4 s, then 4 s some 30 dB down: the quiet part falls under the
  // relative gate, so the reading is the loud part's (less a little for the
  // blocks that straddle the change); ungated it would be 3 LU lower.
  std::vector<float> s = sine(997, 0.5, 4, rate);
  const std::vector<float> quiet = sine(997, 0.5 / 32, 4, rate);
  s.insert(s.end(), quiet.begin(), quiet.end());
  EXPECT_NEAR(measure(s, rate).integrated_lufs, measure(sine(997, 0.5, 4, rate), rate).integrated_lufs, 0.3);
}

TEST(Loudness, FindsPeaksBetweenTheSamples) {
  // A quarter of the rate, 45 degrees off: every sample sits at 0.707 of the
  // wave's top, which the samples alone never show.
  const int rate = 48000;
  const std::vector<float> s = sine(rate / 4.0, 0.9, 1, rate, kPi / 4);
  float sample_peak = 0;
  for (float v : s) sample_peak = std::max(sample_peak, std::fabs(v));
  ASSERT_NEAR(sample_peak, 0.9 * std::sqrt(0.5), 1e-3);
  EXPECT_NEAR(measure(s, rate).true_peak_dbtp, 20 * std::log10(0.9), 0.3);
}

}  // namespace
