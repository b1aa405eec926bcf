// The mixer's sums, resampling, looping, muting and stopping, on hand-made clips
// and a mono mix, so every expected sample can be computed directly; then its
// master stage: the master gain and the limiter.

#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::AudioClip;
using engine::Mixer;

constexpr int kRate = 1000;
constexpr float kUnity = 1;  // master gain for the raw sums (the limiter is idle below its knee)

// A clip whose samples are all different, so a position error shows. The
// expected sums are worked out from the clip's own 16-bit samples (sample()),
// what the mixer reads, so they stay exact.
AudioClip ramp(int frames, float scale = 0.5f) {
  AudioClip c;
  c.sample_rate = kRate;
  std::vector<float> levels;
  for (int i = 0; i < frames; ++i) levels.push_back(scale * std::sin(0.37f * i) * (1.0f - 0.5f * i / frames));
  c.set_levels(levels);
  return c;
}

std::vector<float> mix(Mixer& m, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * m.channels());
  m.mix(out.data(), frames);
  return out;
}

TEST(Mixer, TwoVoicesSumAtTheirVolumes) {
  Mixer m(kRate, 1, kUnity);
  AudioClip a = ramp(300), b = ramp(200, 0.8f);
  int va = m.claim_voice(), vb = m.claim_voice();
  m.play(va, &a, 0.5f, 1, false, false);
  m.play(vb, &b, 0.25f, 1, false, false);
  std::vector<float> out = mix(m, 400);
  for (int i = 0; i < 400; ++i) {
    float want = (i < 300 ? 0.5f * a.sample(i) : 0) + (i < 200 ? 0.25f * b.sample(i) : 0);
    ASSERT_NEAR(out[i], want, 1e-6f) << "frame " << i;
  }
}

TEST(Mixer, StereoCopiesTheMixToBothChannels) {
  Mixer m(kRate, 2, kUnity);
  AudioClip c = ramp(40);
  m.play(m.claim_voice(), &c, 1, 1, false, false);
  std::vector<float> out = mix(m, 40);
  for (int i = 0; i < 40; ++i) {
    ASSERT_NEAR(out[2 * i], c.sample(i), 1e-6f) << "frame " << i;
    ASSERT_EQ(out[2 * i], out[2 * i + 1]) << "frame " << i;
  }
}

TEST(Mixer, PitchTwoPlaysEveryOtherSampleInHalfTheTime) {
  Mixer m(kRate, 1, kUnity);
  AudioClip c = ramp(200);
  int v = m.claim_voice();
  auto gen = m.play(v, &c, 1, 2, false, false);
  std::vector<float> out = mix(m, 99);
  for (int i = 0; i < 99; ++i) ASSERT_NEAR(out[i], c.sample(2 * i), 1e-6f);
  EXPECT_TRUE(m.playing(v, gen));
  mix(m, 1);
  EXPECT_FALSE(m.playing(v, gen)) << "a 200-frame clip at pitch 2 ends after 100 frames";
}

TEST(Mixer, HalfPitchInterpolatesBetweenSamples) {
  Mixer m(kRate, 1, kUnity);
  AudioClip c = ramp(50);
  int v = m.claim_voice();
  m.play(v, &c, 1, 0.5f, false, false);
  std::vector<float> out = mix(m, 98);
  for (int i = 0; i + 1 < 49; ++i) {
    ASSERT_NEAR(out[2 * i], c.sample(i), 1e-6f);
    ASSERT_NEAR(out[2 * i + 1], 0.5f * (c.sample(i) + c.sample(i + 1)), 1e-6f);
  }
}

TEST(Mixer, ClipsAtAnotherRateAreResampled) {
  Mixer m(2 * kRate, 1, kUnity);
  AudioClip c = ramp(100);  // 0.1 s at 1000 Hz plays 200 frames at 2000 Hz
  int v = m.claim_voice();
  auto gen = m.play(v, &c, 1, 1, false, false);
  std::vector<float> out = mix(m, 199);
  EXPECT_NEAR(out[20], c.sample(10), 1e-6f);
  EXPECT_TRUE(m.playing(v, gen));
  mix(m, 1);
  EXPECT_FALSE(m.playing(v, gen));
}

TEST(Mixer, LoopWrapsToTheStartAndKeepsPlaying) {
  Mixer m(kRate, 1, kUnity);
  AudioClip c = ramp(64);
  int v = m.claim_voice();
  auto gen = m.play(v, &c, 1, 1, true, false);
  std::vector<float> out = mix(m, 64 * 3 + 10);
  for (int i = 0; i < 64 * 3 + 10; ++i) ASSERT_NEAR(out[i], c.sample(i % 64), 1e-6f) << "frame " << i;
  EXPECT_TRUE(m.playing(v, gen));
  // Turning the loop off lets it run out at the end of the current pass.
  m.set_loop(v, false);
  mix(m, 54);
  EXPECT_FALSE(m.playing(v, gen));
}

TEST(Mixer, MuteSilencesButThePositionRunsOn) {
  Mixer m(kRate, 1, kUnity);
  AudioClip c = ramp(600);
  int v = m.claim_voice();
  auto gen = m.play(v, &c, 1, 1, false, false);
  mix(m, 100);
  m.set_mute(v, true);
  std::vector<float> muted = mix(m, 150);
  for (float s : muted) ASSERT_EQ(s, 0.0f);
  EXPECT_NEAR(m.position(v), 0.25, 1e-9);
  m.set_mute(v, false);
  std::vector<float> out = mix(m, 50);
  for (int i = 0; i < 50; ++i) ASSERT_NEAR(out[i], c.sample(250 + i), 1e-6f);
  // Muted to the end: it still ends on time.
  m.set_mute(v, true);
  mix(m, 299);
  EXPECT_TRUE(m.playing(v, gen));
  mix(m, 1);
  EXPECT_FALSE(m.playing(v, gen));
}

TEST(Mixer, StopSilencesAndPlayRestartsFromTheStart) {
  Mixer m(kRate, 1, kUnity);
  AudioClip c = ramp(500);
  int v = m.claim_voice();
  auto first = m.play(v, &c, 1, 1, false, false);
  mix(m, 100);
  m.stop(v);
  EXPECT_FALSE(m.playing(v, first));
  for (float s : mix(m, 50)) ASSERT_EQ(s, 0.0f);
  auto second = m.play(v, &c, 1, 1, false, false);
  EXPECT_NE(first, second);
  EXPECT_TRUE(m.playing(v, second));
  std::vector<float> out = mix(m, 20);
  for (int i = 0; i < 20; ++i) ASSERT_NEAR(out[i], c.sample(i), 1e-6f);
  // Playing while playing restarts too.
  m.play(v, &c, 1, 1, false, false);
  out = mix(m, 5);
  for (int i = 0; i < 5; ++i) ASSERT_NEAR(out[i], c.sample(i), 1e-6f);
}

TEST(Mixer, AdvanceLetsTimePassLikeMixing) {
  Mixer heard(kRate, 1, kUnity), silent(kRate, 1, kUnity);
  AudioClip c = ramp(1000);
  for (Mixer* m : {&heard, &silent}) m->play(m->claim_voice(), &c, 1, 1.5f, true, false);
  mix(heard, 3000);
  silent.advance(3000);
  EXPECT_DOUBLE_EQ(heard.position(0), silent.position(0));
}

TEST(Mixer, VoicesRunOutAndComeBackWhenReleased) {
  Mixer m(kRate, 1, kUnity);
  std::vector<int> voices;
  for (int i = 0; i < Mixer::kVoices; ++i) voices.push_back(m.claim_voice());
  EXPECT_EQ(m.claim_voice(), -1);
  AudioClip c = ramp(10);
  auto gen = m.play(voices[7], &c, 1, 1, true, false);
  m.release_voice(voices[7]);
  EXPECT_FALSE(m.playing(voices[7], gen));
  EXPECT_EQ(m.claim_voice(), voices[7]);
}

// The master stage, at a real device rate.
constexpr int kDeviceRate = 48000;

AudioClip sine(float amplitude, float hz, double seconds) {
  AudioClip c;
  c.sample_rate = kDeviceRate;
  const int frames = static_cast<int>(seconds * kDeviceRate);
  std::vector<float> levels;
  for (int i = 0; i < frames; ++i) levels.push_back(amplitude * std::sin(6.2831853f * hz * i / kDeviceRate));
  c.set_levels(levels);
  return c;
}

TEST(MixerMaster, AQuietSoundOnlyGetsTheMasterGain) {
  Mixer m(kDeviceRate, 1);
  AudioClip c = sine(0.9f, 330, 0.5);
  m.play(m.claim_voice(), &c, 0.03f, 1, false, false);  // under the limiter's knee
  std::vector<float> out = mix(m, static_cast<int>(c.frames));
  for (std::size_t i = 0; i < c.frames; ++i)
    ASSERT_NEAR(out[i], Mixer::kMasterGain * 0.03f * c.sample(i), 1e-6f) << "frame " << i;
}

TEST(MixerMaster, EveryVoiceAtFullVolumeStaysUnderTheCeiling) {
  Mixer m(kDeviceRate, 2);
  AudioClip c = sine(1, 220, 1);
  for (int i = 0; i < Mixer::kVoices; ++i)  // nearly in phase: the worst pile-up
    m.play(m.claim_voice(), &c, 1, 1 + 0.0005f * i, true, false);
  float peak = 0;
  for (int block = 0; block < 20; ++block)
    for (float s : mix(m, 4800)) {
      ASSERT_LE(std::fabs(s), engine::Limiter::kCeiling);
      peak = std::max(peak, std::fabs(s));
    }
  EXPECT_GT(peak, 0.95f * engine::Limiter::kCeiling) << "turned down to just under the ceiling, not further";
}

// Many loud sounds at once are turned down as a whole: the waveform keeps its
// shape (no flattened tops), and the gain comes back once they have passed.
TEST(MixerMaster, APileUpIsTurnedDownNotClippedAndTheGainComesBack) {
  Mixer m(kDeviceRate, 1);
  AudioClip loud = sine(0.9f, 440, 0.5), quiet = sine(0.9f, 330, 3);
  for (int i = 0; i < 4; ++i) m.play(m.claim_voice(), &loud, 1, 1, false, false);
  m.play(m.claim_voice(), &quiet, 0.03f, 1, false, false);  // under the knee alone
  const int loud_end = static_cast<int>(loud.frames);
  std::vector<float> out = mix(m, static_cast<int>(quiet.frames));

  // While the pile-up lasts (after its first peak), the output is the input at
  // one slowly moving gain, well under the master gain.
  float lowest = 1e9f, highest = 0;
  for (int i = kDeviceRate / 100; i < loud_end; ++i) {
    const float in = 4 * loud.sample(i) + 0.03f * quiet.sample(i);
    if (std::fabs(in) < 0.5f) continue;
    const float gain = out[i] / in;
    lowest = std::min(lowest, gain);
    highest = std::max(highest, gain);
  }
  EXPECT_LT(highest, 0.2f * Mixer::kMasterGain);
  EXPECT_LT(highest / lowest, 1.03f) << "the gain varies within a period: the tops are flattened";
  for (float s : out) ASSERT_LE(std::fabs(s), engine::Limiter::kCeiling);

  // A second after the pile-up the quiet sound is back at the master gain.
  for (int i = loud_end + kDeviceRate; i < static_cast<int>(quiet.frames); ++i)
    ASSERT_NEAR(out[i], Mixer::kMasterGain * 0.03f * quiet.sample(i), 1e-6f) << "frame " << i;
}

}  // namespace
