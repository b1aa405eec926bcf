// The mix of the Game scene: the music, at the volume the level builds give it,
// is clearly heard beside the effects, and the music with the loudest effects
// on top of each other stays clear of the mixer's limit; and through the mixer
// itself, the music with the loudest effect comes out at a healthy level,
// untouched by the limiter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/clip_library.h"
#include "engine/audio/loudness.h"
#include "engine/audio/mixer.h"
#include "platform/audio.h"
#include "support/content_world.h"

using content_test::ContentWorld;

namespace {

constexpr int kRate = 44100;

float peak_of(const AudioSource& s) {
  auto clip = engine::clip_for(s.clip().path, kRate);
  if (!clip) return 0;
  float peak = 0;
  for (std::size_t i = 0; i < clip->samples.size(); ++i) peak = std::max(peak, std::fabs(clip->sample(i)));
  return peak * s.volume();
}

float dbfs(float amplitude) { return 20 * std::log10(amplitude); }

void each_source(GameObject& o, const std::function<void(const GameObject&, const AudioSource&)>& f) {
  for (AudioSource* s : o.get_components<AudioSource>()) f(o, *s);
  Transform& t = o.transform();
  for (int i = 0; i < t.child_count(); ++i) each_source(t.child(i)->game_object(), f);
}

TEST(SoundBalance, TheMusicIsHeardBesideTheEffectsWithoutClipping) {
  ContentWorld w;
  ASSERT_TRUE(w.load());
  w.step();  // the level build sets the music's volume
  const AudioSource& music = w.get<AudioSource>("/Music");
  const float music_peak = peak_of(music);
  std::vector<float> effects;
  for (GameObject* root : scene::root_objects())
    each_source(*root, [&](const GameObject& o, const AudioSource& s) {
      if (&s == &music || s.clip().path.empty()) return;
      const float p = peak_of(s);
      RecordProperty(o.name() + " " + s.clip().path + " dBFS", std::to_string(dbfs(p)));
      effects.push_back(p);
    });
  ASSERT_GE(effects.size(), 5u);
  std::sort(effects.rbegin(), effects.rend());
  RecordProperty("music dBFS", std::to_string(dbfs(music_peak)));
  RecordProperty("loudest effect dBFS", std::to_string(dbfs(effects[0])));

  EXPECT_GT(dbfs(music_peak), dbfs(effects[0]) - 12)
      << "the music is no more than 12 dB under the loudest effect";
  // A bonus level plays the music half as loud again.
  EXPECT_LT(music_peak * 1.5f + effects[0] + effects[1] + effects[2], 1.0f)
      << "the music and three effects at once do not clip";
}

// The loudest effect of the Game scene, started at several points of the music,
// mixed at the game's volumes (normal and bonus levels): the output's true peak
// lies between -6 and -1 dBTP (the mix is loud, as a phone plays it, and the
// limiter holds the pile-up clear of clipping, between the samples too), and
// the output never rises above the plain sum times the master gain.
TEST(SoundBalance, TheMusicWithTheLoudestEffectPlaysAtAHealthyLevel) {
  ContentWorld w;
  ASSERT_TRUE(w.load());
  w.step();
  const AudioSource& music = w.get<AudioSource>("/Music");
  const AudioSource* loudest = nullptr;
  for (GameObject* root : scene::root_objects())
    each_source(*root, [&](const GameObject&, const AudioSource& s) {
      if (&s == &music || s.clip().path.empty()) return;
      if (!loudest || peak_of(s) > peak_of(*loudest)) loudest = &s;
    });
  ASSERT_NE(loudest, nullptr);
  auto theme = engine::clip_for(music.clip().path, kRate);
  auto effect = engine::clip_for(loudest->clip().path, kRate);
  ASSERT_TRUE(theme && effect);
  const int effect_frames = static_cast<int>(effect->frames);

  for (float music_scale : {1.0f, 1.5f}) {  // a bonus level plays the music half as loud again
    float peak = -200;                      // dBTP, the highest of the starts
    for (double start : {0.0, 0.4, 1.1, 2.3, 3.7}) {
      engine::Mixer game(kRate, 1), plain(kRate, 1, 1.0f, false);
      std::vector<float> heard(static_cast<std::size_t>(effect_frames)), sum(heard.size());
      for (engine::Mixer* m : {&game, &plain}) {
        m->play(m->claim_voice(), theme.get(), music.volume() * music_scale, 1, true, false);
        std::vector<float> lead_in(static_cast<std::size_t>(start * kRate));
        m->mix(lead_in.data(), static_cast<int>(lead_in.size()));
        m->play(m->claim_voice(), effect.get(), loudest->volume(), 1, false, false);
      }
      game.mix(heard.data(), effect_frames);
      plain.mix(sum.data(), effect_frames);
      for (int i = 0; i < effect_frames; ++i)
        ASSERT_LE(std::fabs(heard[i]), engine::Mixer::kMasterGain * std::fabs(sum[i]) + 1e-5f)
            << "the limiter only turns down; frame " << i;
      peak = std::max(peak,
                      float(engine::measure_loudness(heard.data(), heard.size(), 1, kRate).true_peak_dbtp));
    }
    RecordProperty("music x" + std::to_string(music_scale) + " with the loudest effect dBTP",
                   std::to_string(peak));
    EXPECT_GT(peak, -6) << "music x" << music_scale << " with " << loudest->clip().path;
    EXPECT_LE(peak, -1) << "music x" << music_scale << " with " << loudest->clip().path;
  }
}

}  // namespace
