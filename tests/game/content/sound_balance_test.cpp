// The mix of the Game scene: the music, at the volume the level builds give it,
// is clearly heard beside the effects, and the music with the loudest effects
// on top of each other stays clear of the mixer's limit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content_world.h"
#include "engine/audio/clip_library.h"
#include "platform/audio.h"

using content_test::ContentWorld;

namespace {

constexpr int kRate = 44100;

float peak_of(const AudioSource& s) {
  auto clip = engine::clip_for(s.clip().path, kRate);
  if (!clip) return 0;
  float peak = 0;
  for (float v : clip->samples) peak = std::max(peak, std::fabs(v));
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

  EXPECT_GT(dbfs(music_peak), dbfs(effects[0]) - 12) << "the music is no more than 12 dB under the loudest effect";
  // A bonus level plays the music half as loud again.
  EXPECT_LT(music_peak * 1.5f + effects[0] + effects[1] + effects[2], 1.0f)
      << "the music and three effects at once do not clip";
}

}  // namespace
