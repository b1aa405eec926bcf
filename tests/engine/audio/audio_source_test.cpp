// AudioSource components in a running world: state in silent runs, the sound
// that reaches a recording output, and what dumps and scene files see.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/assets/field_reader.h"
#include "engine/assets/field_writer.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/recording_output.h"
#include "platform/audio.h"
#include "support/test_world.h"

namespace {

using engine::AudioSystem;
using engine::RecordingOutput;

// Clips fetched through clip_for and the recording output both use this rate, so output sample i
// can be compared directly with clip->sample(i), with no resampling in between.
constexpr int kRate = AudioSystem::kSilentRate;

// The result of clip_for is dereferenced at once, so the path must name a clip that loads.
double clip_seconds(const char* path) { return engine::clip_for(path, kRate)->length_seconds(); }

struct SilentRun : ::testing::Test {
  TestWorld w;
  // This initialiser calls into w, so w has to stay declared above it.
  AudioSystem& audio = w.add_system<AudioSystem>(nullptr);
  AudioSource* source(const char* clip) {
    auto* s = w.add<AudioSource>(w.object("Speaker"));
    s->set_clip({clip});
    return s;
  }
  // Frames of the world's 1/60 s until `seconds` of game time have passed.
  static int frames(double seconds) { return static_cast<int>(std::ceil(seconds * 60)); }
};

TEST_F(SilentRun, ASourcePlaysForItsClipsLengthInGameTime) {
  AudioSource* s = source("sounds/win.json");
  s->play();
  EXPECT_TRUE(s->is_playing());
  // Rounding up puts frame n - 1 strictly before the clip's end and frame n + 1 past it. A 0.51 s
  // clip gives ceil(30.6) = 31: still playing after 30 frames (0.500 s), ended after 32 (0.533 s).
  int n = frames(clip_seconds("sounds/win.json"));
  w.step(n - 1);
  EXPECT_TRUE(s->is_playing());
  w.step(2);
  EXPECT_FALSE(s->is_playing());
}

TEST_F(SilentRun, PitchTwoEndsInHalfTheTime) {
  AudioSource* s = source("sounds/win.json");
  s->set_pitch(2);
  s->play();
  // Pitch 2 uses up clip time twice as fast, so a 0.5 s clip would end after 0.25 s, or 15 frames.
  int n = frames(clip_seconds("sounds/win.json") / 2);
  w.step(n - 1);
  EXPECT_TRUE(s->is_playing());
  w.step(2);
  EXPECT_FALSE(s->is_playing());
}

TEST_F(SilentRun, LoopingSourcesPlayOnUntilStopped) {
  AudioSource* s = source("sounds/click.json");
  s->set_loop(true);
  s->play();
  w.step(frames(clip_seconds("sounds/click.json") * 5));
  EXPECT_TRUE(s->is_playing());
  s->stop();
  EXPECT_FALSE(s->is_playing());
}

TEST_F(SilentRun, TimeStandsStillAtTimeScaleZero) {
  AudioSource* s = source("sounds/click.json");
  s->play();
  w->clock().time_scale = 0;
  // More frames than the clip lasts; had its position moved at all with game time stopped, the
  // source would have ended here.
  w.step(frames(clip_seconds("sounds/click.json")) + 5);
  EXPECT_TRUE(s->is_playing());
  w->clock().time_scale = 1;
  w.step(frames(clip_seconds("sounds/click.json")) + 1);
  EXPECT_FALSE(s->is_playing());
}

TEST_F(SilentRun, WithoutAClipNothingPlays) {
  AudioSource* none = source("");
  none->play();
  EXPECT_FALSE(none->is_playing());
  AudioSource* missing = source("sounds/not_there.json");
  missing->play();
  EXPECT_FALSE(missing->is_playing());
}

TEST_F(SilentRun, PlayOnAwakeStartsAtEnableAndDisablingStops) {
  GameObject* o = w.object("Music");
  // The object is made inactive before the component is added, so enabling waits for
  // set_active(true), by which time the clip and play_on_awake are set.
  o->set_active(false);
  auto* s = w.add<AudioSource>(o);
  s->set_clip({"sounds/theme.json"});
  s->set_play_on_awake(true);
  s->set_loop(true);
  EXPECT_FALSE(s->is_playing());
  o->set_active(true);
  EXPECT_TRUE(s->is_playing());
  o->set_active(false);
  EXPECT_FALSE(s->is_playing());
}

TEST_F(SilentRun, ChangingTheClipStopsTheOldOne) {
  AudioSource* s = source("sounds/theme.json");
  s->play();
  // No step follows before the check, so the stop must happen inside set_clip itself.
  s->set_clip({"sounds/coin.json"});
  EXPECT_FALSE(s->is_playing());
}

// What dumps show and scene files set.
struct NoRefs : engine::RefResolver {
  // An empty optional means no error: each lookup is accepted and its target left untouched, which
  // is enough for a component read here without object references.
  std::optional<engine::LoadError> object(const std::string&, ObjectRef&) override { return {}; }
  std::optional<engine::LoadError> component(const std::string&, ComponentRefBase&) override { return {}; }
  std::optional<engine::LoadError> template_ref(const std::string&, TemplateRef&) override { return {}; }
  std::optional<engine::LoadError> asset(const std::string&, const char*) override { return {}; }
};

TEST_F(SilentRun, DumpsShowTheSettingsAndWhetherItPlays) {
  AudioSource* s = source("sounds/coin.json");
  s->set_volume(0.25f);
  s->set_pitch(1.5f);
  s->set_mute(true);
  s->play();
  nlohmann::ordered_json out;
  engine::JsonFieldWriter writer(out);
  s->reflect(writer);
  // The whole string is compared and ordered_json keeps insertion order, so adding, renaming or
  // reordering a field in reflect() changes this expectation. 0.25 and 1.5 are exact in binary and
  // print without rounding noise.
  EXPECT_EQ(out.dump(), R"({"clip":"sounds/coin.json","volume":0.25,"pitch":1.5,"mute":true,"loop":false,)"
                        R"("play_on_awake":false,"playing":true})");
}

TEST_F(SilentRun, AFileThatSaysPlayingStartsTheSourceWhenEnabled) {
  nlohmann::json fields = {{"clip", "sounds/theme.json"}, {"loop", true}, {"playing", true}};
  NoRefs refs;
  // The batch holds back enabling until commit_batch(), so the fields can be read first and
  // "playing" has to be remembered until then.
  w->begin_batch();
  GameObject* o = w.object("Music");
  auto* s = w.add<AudioSource>(o);
  engine::JsonFieldReader reader(fields, "Scene.json", "/objects/0/components/0", "AudioSource", refs);
  s->reflect(reader);
  ASSERT_TRUE(reader.finish().ok());
  EXPECT_FALSE(s->is_playing()) << "not before the object is enabled";
  w->commit_batch();
  EXPECT_TRUE(s->is_playing());
  EXPECT_TRUE(s->loop());
}

// The sound itself, mixed as the game loop runs.
struct Recorded : ::testing::Test {
  TestWorld w;
  // Not owned: the audio system takes the output. It must be declared before audio, because make()
  // assigns it while audio is initialised, and a later nullptr initialiser would wipe that pointer
  // out.
  RecordingOutput* out = nullptr;
  AudioSystem& audio = make();
  AudioSystem& make() {
    auto rec = std::make_unique<RecordingOutput>(kRate, 1);
    // Taken before the move below, which leaves rec null.
    out = rec.get();
    return w.add_system<AudioSystem>(std::move(rec));
  }
};

TEST_F(Recorded, TheMixIsTheClipAtTheSourcesVolume) {
  auto clip = engine::clip_for("sounds/coin.json", kRate);
  auto* s = w.add<AudioSource>(w.object("Speaker"));
  s->set_clip({"sounds/coin.json"});
  s->set_volume(0.03f);  // under the limiter's knee
  s->play();
  w.step(10);
  const auto& got = out->samples();
  // Ten frames of 1/60 s are a sixth of a second; one sample is allowed for rounding.
  ASSERT_GE(got.size(), static_cast<std::size_t>(kRate / 6 - 1));
  for (std::size_t i = 0; i < got.size(); ++i)
    ASSERT_NEAR(got[i], engine::Mixer::kMasterGain * 0.03f * clip->sample(i), 1e-6f) << "frame " << i;
}

// The player's music and effects volumes: each scales only its own sources,
// and a source already playing follows from the next frame on.
TEST_F(Recorded, ChannelVolumesScaleTheirOwnSourcesAtOnce) {
  auto clip = engine::clip_for("sounds/coin.json", kRate);
  auto* s = w.add<AudioSource>(w.object("Music"));
  s->set_clip({"sounds/coin.json"});
  s->set_volume(0.03f);
  s->set_channel(audio::Channel::Music);
  s->play();
  w.step(3);
  // The output is mono, so the sample count so far is also the index of the first sample mixed at
  // the new volume.
  const std::size_t halved_from = out->samples().size();
  audio::set_channel_volume(audio::Channel::Music, 0.5f);
  audio::set_channel_volume(audio::Channel::Effects, 0.0f);  // not this source's
  w.step(3);
  // Channel volumes are set through free functions, not through this world, so they are put back
  // for later tests, and before the first ASSERT, which would return early on failure.
  audio::set_channel_volume(audio::Channel::Music, 1.0f);
  audio::set_channel_volume(audio::Channel::Effects, 1.0f);
  const auto& got = out->samples();
  // Without new samples the loop would check only the part before the change and pass for nothing.
  ASSERT_GT(got.size(), halved_from);
  for (std::size_t i = 0; i < got.size(); ++i) {
    // 0.03 at half the music volume is 0.015; the zeroed effects volume must not show.
    const float level = i < halved_from ? 0.03f : 0.015f;
    ASSERT_NEAR(got[i], engine::Mixer::kMasterGain * level * clip->sample(i), 1e-6f) << "frame " << i;
  }
}

TEST_F(Recorded, MutedSourcesAreSilentAndResumeWhereTimeHasGot) {
  auto clip = engine::clip_for("sounds/theme.json", kRate);
  auto* s = w.add<AudioSource>(w.object("Music"));
  s->set_clip({"sounds/theme.json"});
  s->set_volume(0.015f);
  s->play();
  w.step(6);
  s->set_mute(true);
  std::size_t muted_from = out->samples().size();
  w.step(6);
  std::size_t muted_to = out->samples().size();
  s->set_mute(false);
  w.step(6);
  const auto& got = out->samples();
  for (std::size_t i = muted_from; i < muted_to; ++i) ASSERT_EQ(got[i], 0.0f);
  // The clip index is still the output index, so this fails if muting had paused the source rather
  // than silenced it.
  for (std::size_t i = muted_to; i < got.size(); ++i)
    ASSERT_NEAR(got[i], engine::Mixer::kMasterGain * 0.015f * clip->sample(i), 1e-6f) << "frame " << i;
  EXPECT_TRUE(s->is_playing());
}

TEST_F(Recorded, ADestroyedSourceFallsSilent) {
  auto* s = w.add<AudioSource>(w.object("Speaker"));
  s->set_clip({"sounds/theme.json"});
  s->play();
  w.step(2);
  scene::destroy(&s->game_object());
  // Counted after the destroy, so even the first sample of the next step must be silent.
  std::size_t from = out->samples().size();
  w.step(3);
  // Makes sure the silence loop has samples to look at.
  ASSERT_GT(out->samples().size(), from);
  for (std::size_t i = from; i < out->samples().size(); ++i) ASSERT_EQ(out->samples()[i], 0.0f);
}

}  // namespace
