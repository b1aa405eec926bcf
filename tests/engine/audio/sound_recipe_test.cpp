// Sound recipes: what a recipe gives (length, level, timing, pitch, filtering,
// loops), the game's own recipes, and how broken ones are refused.

#include "engine/audio/sound_recipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/assets_dir.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/synth.h"

namespace {

using engine::AudioClip;

// The helpers below turn seconds into sample indexes with this rate, so they only fit clips made
// at it.
constexpr int kRate = 44100;

// ADD_FAILURE marks the test failed without leaving it, which lets a function that returns a value
// report a refused recipe. The caller then goes on with an empty clip.
AudioClip make(const std::string& json) {
  auto r = engine::parse_sound_recipe(json, "test.json");
  if (!r) ADD_FAILURE() << r.error().text();
  return r ? engine::synthesize(r.value(), kRate) : AudioClip{};
}

// Gives the largest absolute level in [from, to). The default `to` lies far past any clip here, so
// the size check ends the loop, and an empty window gives 0. With from 0 and to 0.002 the bound is
// 88.2, so samples 0 to 88 are read.
float peak(const AudioClip& c, double from = 0, double to = 1e9) {
  float p = 0;
  for (std::size_t i = static_cast<std::size_t>(from * kRate); i < c.samples.size() && i < to * kRate; ++i)
    p = std::max(p, std::fabs(c.sample(i)));
  return p;
}

// Upward zero crossings per second in [from, to): the pitch of a plain tone.
double crossings_hz(const AudioClip& c, double from, double to) {
  // The window must lie inside the clip. A cycle cut off at either edge can put the count out by
  // one, which is 1 / (to - from) in Hz: about 5.6 Hz for a window of 0.18 s, so the callers'
  // tolerances depend on their windows.
  int n = 0;
  std::size_t a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
  // Starting at a + 1 keeps the earlier sample of the first pair inside the window. Only signs
  // matter, so the raw samples serve without conversion to levels.
  for (std::size_t i = a + 1; i < b; ++i) n += c.samples[i - 1] < 0 && c.samples[i] >= 0;
  return n / (to - from);
}

TEST(SoundRecipe, ToneLastsItsDurationPlusReleaseAtItsVolume) {
  AudioClip c = make(R"({"layers": [{"wave": "sine", "frequency": 440, "volume": 0.6, "duration": 0.2,
                                     "envelope": {"attack": 0.01, "release": 0.1}}]})");
  // The release comes after the duration: 0.2 + 0.1 = 0.3 s, give or take one sample.
  EXPECT_NEAR(c.length_seconds(), 0.3, 1.0 / kRate + 1e-9);
  EXPECT_NEAR(peak(c), 0.6f, 0.01f);
  EXPECT_LT(peak(c, 0, 0.002), 0.2f) << "the attack rises from silence";
  EXPECT_LT(peak(c, 0.29), 0.01f) << "the release falls to silence";
  // The window opens after the attack and closes before the release. It holds about 79 cycles of
  // 440 Hz.
  EXPECT_NEAR(crossings_hz(c, 0.02, 0.2), 440, 10);
}

TEST(SoundRecipe, LayersAreSummedAndNormalizeSetsThePeak) {
  // Two equal square waves run in step, so their levels add up in full: 0.7 + 0.7 = 1.4.
  AudioClip sum = make(R"({"layers": [
      {"wave": "square", "frequency": 100, "volume": 0.7, "duration": 0.1, "envelope": {"attack": 0}},
      {"wave": "square", "frequency": 100, "volume": 0.7, "duration": 0.1, "envelope": {"attack": 0}}]})");
  EXPECT_FLOAT_EQ(peak(sum), 1.0f) << "1.4 is limited to full scale";
  AudioClip n = make(R"({"normalize": 0.5, "layers": [
      {"wave": "square", "frequency": 100, "volume": 0.7, "duration": 0.1},
      {"wave": "square", "frequency": 100, "volume": 0.7, "duration": 0.1}]})");
  EXPECT_NEAR(peak(n), 0.5f, 1e-4f);
}

TEST(SoundRecipe, NotesFollowTheTempoWithRestsChordsAndRepeats) {
  // 120 bpm: a beat is 0.5 s. A4 for a beat, a rest, then a chord; played twice.
  AudioClip c = make(R"({"tempo": 120, "layers": [{"wave": "sine", "volume": 0.3, "gate": 1, "repeat": 2,
      "envelope": {"attack": 0.005, "release": 0.01},
      "notes": [["A4", 1], ["-", 1], ["A4 E5", 1]]}]})");
  // One pass is 3 beats of 0.5 s, so two passes take 3.0 s, and the last chord's release adds 0.01
  // s.
  EXPECT_NEAR(c.length_seconds(), 3.01, 0.001);
  EXPECT_NEAR(crossings_hz(c, 0.05, 0.45), 440, 10);
  // A4 ends at 0.5 s and its release at 0.51 s, so the window opens just after that.
  EXPECT_LT(peak(c, 0.52, 0.98), 1e-6f) << "the rest is silent";
  // One voice reaches 0.3 at most, so a peak above 0.4 needs both.
  EXPECT_GT(peak(c, 1.05, 1.45), 0.4f) << "two voices of a chord add up";
  EXPECT_NEAR(crossings_hz(c, 1.55, 1.95), 440, 10) << "the second pass starts at beat 3";
}

TEST(SoundRecipe, SweepGlidesToItsTarget) {
  AudioClip c = make(R"({"layers": [{"wave": "sine", "frequency": 200, "duration": 0.5,
                                     "sweep": {"to": 800, "time": 0.3}}]})");
  // In 0.02 s one crossing counts for 50 Hz: 4 crossings read as 200 and 5 as 250, hence the wide
  // tolerance.
  EXPECT_NEAR(crossings_hz(c, 0.0, 0.02), 210, 40);
  EXPECT_NEAR(crossings_hz(c, 0.35, 0.5), 800, 20) << "holds the target after the sweep";
  // Notes are swept by an interval instead of to a fixed pitch: 12 semitones double A3's 220 Hz to
  // 440 Hz.
  AudioClip by = make(R"({"layers": [{"wave": "sine", "notes": [["A3", 1]], "gate": 1,
                                      "sweep": {"by": 12, "time": 0.2}}]})");
  EXPECT_NEAR(crossings_hz(by, 0.3, 0.5), 440, 10) << "an octave up from A3";
}

TEST(SoundRecipe, LowpassTakesTheTopOffAndHighpassTheBottom) {
  // The sum of squares is not divided by the length, so it compares only clips of equal length, as
  // the three below are.
  auto energy = [](const AudioClip& c) {
    double e = 0;
    for (std::size_t i = 0; i < c.samples.size(); ++i) e += static_cast<double>(c.sample(i)) * c.sample(i);
    return e;
  };
  // The layer's braces are left out so that a filter can be added to the same keys.
  const std::string tone = R"("wave": "sine", "frequency": 6000, "duration": 0.2)";
  AudioClip open = make(R"({"layers": [{)" + tone + "}]}");
  AudioClip low = make(R"({"layers": [{)" + tone + R"(, "filter": {"type": "lowpass", "cutoff": 500}}]})");
  AudioClip high = make(R"({"layers": [{)" + tone + R"(, "filter": {"type": "highpass", "cutoff": 500}}]})");
  // The tone lies at 12 times the cutoff. Keeping under 2% of the energy means keeping under about
  // 14% of the amplitude.
  EXPECT_LT(energy(low), 0.02 * energy(open));
  EXPECT_NEAR(energy(high) / energy(open), 1.0, 0.05);
}

TEST(SoundRecipe, ALoopingClipWrapsItsTailToTheStart) {
  // The tone sounds from 0.15 to 0.19 s and its release runs on to 0.24 s, which is 0.04 s past
  // the length of 0.2 s.
  const std::string layer = R"({"wave": "sine", "frequency": 300, "start": 0.15, "duration": 0.04,
                                "envelope": {"release": 0.05}})";
  AudioClip cut = make(R"({"length": 0.2, "layers": [)" + layer + "]}");
  AudioClip looped = make(R"({"length": 0.2, "loop": true, "layers": [)" + layer + "]}");
  // Looping folds the tail in and must not lengthen the clip.
  ASSERT_EQ(cut.samples.size(), looped.samples.size());
  // Nothing starts before 0.15 s, so a sound this early can only be a wrapped tail.
  EXPECT_LT(peak(cut, 0, 0.03), 1e-6f);
  EXPECT_GT(peak(looped, 0, 0.03), 0.05f) << "the release that rings past the end comes round";
}

TEST(SoundRecipe, SameRecipeSameSamples) {
  const std::string r = R"({"layers": [{"wave": "noise", "duration": 0.1, "seed": 4}]})";
  // Each call parses and synthesises afresh, so the noise must come from the seed alone and not
  // from state left by an earlier call.
  EXPECT_EQ(make(r).samples, make(r).samples);
  AudioClip other = make(R"({"layers": [{"wave": "noise", "duration": 0.1, "seed": 5}]})");
  EXPECT_NE(make(r).samples, other.samples);
}

TEST(SoundRecipe, NoteNames) {
  struct Case {
    const char* name;
    float hz;
  };
  // The list's type is deduced from the first entry, which is why only that one spells out Case.
  // A#4 and Bb4 are two names for one pitch.
  for (Case c : {Case{"A4", 440},
                 {"C4", 261.626f},
                 {"A#4", 466.164f},
                 {"Bb4", 466.164f},
                 {"C0", 16.352f},
                 {"B8", 7902.13f}}) {
    float hz = 0;
    ASSERT_TRUE(engine::note_frequency(c.name, &hz)) << c.name;
    EXPECT_NEAR(hz, c.hz, 0.01f) << c.name;
  }
  // Among these are a letter outside A to G, a lower-case letter, a missing octave, octaves on
  // either side of 0 to 8, and two accidentals at once.
  for (const char* bad : {"H4", "a4", "A", "A9", "A#b4", "C-1", ""}) {
    float hz;
    EXPECT_FALSE(engine::note_frequency(bad, &hz)) << bad;
  }
}

TEST(SoundRecipe, BrokenRecipesAreRefusedWithThePlace) {
  struct Case {
    const char* json;
    const char* error;
  };
  const Case cases[] = {
      {R"({"layers": [{"wave": "sin", "frequency": 1, "duration": 1}]})",
       R"(test.json: /layers/0/wave: unknown wave "sin" (sine, square, triangle, saw, noise))"},
      {R"({"layers": []})", "test.json: /layers: needs at least one layer"},
      {R"({})", "test.json: /: missing \"layers\""},
      {R"({"layers": [{"wave": "sine", "duration": 1}]})", "test.json: /layers/0: missing \"frequency\""},
      {R"({"layers": [{"wave": "sine", "frequency": 440, "duration": 1, "volum": 1}]})",
       "test.json: /layers/0/volum: unknown key \"volum\""},
      {R"({"layers": [{"wave": "sine", "frequency": 440, "duration": "1"}]})",
       "test.json: /layers/0/duration: expected a number, got \"1\""},
      {R"({"layers": [{"wave": "sine", "frequency": 440, "duration": 1, "volume": 2}]})",
       "test.json: /layers/0/volume: must be from 0 to 1, got 2"},
      {R"({"layers": [{"wave": "sine", "notes": [["C4", 1], ["H4", 1]]}]})",
       "test.json: /layers/0/notes/1/0: bad note name \"H4\""},
      {R"({"layers": [{"wave": "noise", "frequency": 440, "duration": 1}]})",
       "test.json: /layers/0/frequency: noise has no \"frequency\""},
      {R"({"layers": [{"wave": "sine", "frequency": 440, "duration": 70}]})",
       "test.json: /layers/0/duration: must be above 0 and at most 60, got 70"},
      {R"({"layers": [{"wave": "sine", "frequency": 440, "duration": 55, "envelope": {"release": 10}}]})",
       "test.json: /layers/0: the layer rings until 65 s, past the limit of 60 s"},
      {R"({"loop": true, "layers": [{"wave": "sine", "frequency": 440, "duration": 1}]})",
       "test.json: /loop: a looping clip needs a \"length\""},
      {R"({"layers": [{"wave": "sine", "notes": [["C4", 1]], "sweep": {"to": 300}}]})",
       "test.json: /layers/0/sweep/to: a note layer's sweep takes \"by\" (semitones), not \"to\""},
      {R"({"layers": [{"wave": "saw", "frequency": 440, "duration": 1, "duty": 0.3}]})",
       "test.json: /layers/0/duty: \"duty\" is for square waves"},
      {"{\"layers\": [\n  {\"wave\": }]}", "test.json:2:12: bad JSON: syntax error while parsing value"},
  };
  for (const Case& c : cases) {
    auto r = engine::parse_sound_recipe(c.json, "test.json");
    ASSERT_FALSE(r.ok()) << c.json;
    // Only the start of the text is compared, so whatever follows the expected part may vary. A
    // text shorter than expected still fails.
    EXPECT_EQ(r.error().text().substr(0, std::string(c.error).size()), c.error) << r.error().text();
  }
}

// The game's sounds: every recipe is accepted, stays clear of clipping, has a
// sensible length, and the music is made to loop.
TEST(GameSounds, EveryRecipeSynthesisesCleanly) {
  std::vector<std::string> paths = engine::sound_recipe_paths();
  // The loop over the paths checks only what the listing returns, so a recipe that dropped out of
  // it would go unnoticed without this list of names.
  for (const char* name :
       {"jump", "swipe", "impact", "win", "coin", "theme", "click", "shield", "magnet", "boot", "break"})
    EXPECT_NE(std::find(paths.begin(), paths.end(), std::string("sounds/") + name + ".json"), paths.end())
        << name;
  for (const std::string& p : paths) {
    auto r = engine::read_sound_recipe(engine::asset_file(p));
    ASSERT_TRUE(r.ok()) << r.error().text();
    if (p == "sounds/theme.json") {
      EXPECT_TRUE(r.value().loop) << "the music is made to loop";
    }
    AudioClip c = engine::synthesize(r.value(), kRate);
    float pk = peak(c);
    // Sums above full scale are limited to 1.0, so a mix that is too loud shows up as a peak close
    // to 1.
    EXPECT_LT(pk, 0.95f) << p << " clips";
    EXPECT_GT(pk, 0.2f) << p << " is too quiet";
    EXPECT_GT(c.length_seconds(), 0.03) << p;
    EXPECT_LT(c.length_seconds(), p == "sounds/theme.json" ? 30.0 : 3.0) << p;
  }
}

TEST(ClipLibrary, MakesEachClipOncePerRateAndRefusesMissingRecipes) {
  auto a = engine::clip_for("sounds/click.json", 22050);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->sample_rate, 22050);
  EXPECT_EQ(a->name, "sounds/click.json");
  // The comparison is of pointers, not contents: the same name and rate must give the very same
  // clip, and another rate a different one.
  EXPECT_EQ(a, engine::clip_for("sounds/click.json", 22050)) << "made once, then shared";
  EXPECT_NE(a, engine::clip_for("sounds/click.json", 44100));
  // With true as the last argument the clip has its frame count but no samples, so its length must
  // be read from `frames`.
  auto length_only = engine::clip_for("sounds/win.json", 22050, true);
  ASSERT_TRUE(length_only);
  EXPECT_TRUE(length_only->samples.empty());
  EXPECT_EQ(length_only->frames, engine::clip_for("sounds/win.json", 22050)->frames);
  EXPECT_EQ(engine::clip_for("sounds/no_such_sound.json", 44100), nullptr);
  EXPECT_EQ(engine::clip_for("", 44100), nullptr);
}

}  // namespace
// The clip's samples are its levels quantised one by one: the conversion in
// the levels' own buffer moves no sample and loses none (a looping theme whose
// tail folds onto its head, and a short sound cut from a longer natural end).
TEST(GameSounds, SamplesAreTheQuantisedLevels) {
  for (const char* name : {"sounds/theme.json", "sounds/jump.json", "sounds/win.json"}) {
    auto r = engine::read_sound_recipe(engine::asset_file(name));
    ASSERT_TRUE(r.ok()) << r.error().text();
    const AudioClip c = engine::synthesize(r.value(), kRate);
    const std::vector<float> levels = engine::synthesize_levels(r.value(), kRate);
    // The loop below indexes both arrays up to levels.size(), so a difference in size has to end
    // the test here.
    ASSERT_EQ(c.samples.size(), levels.size()) << name;
    ASSERT_EQ(c.frames, levels.size()) << name;
    // Differences are counted and checked once, so a shifted clip gives one failure per recipe
    // instead of one for each sample.
    std::size_t differ = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) differ += c.samples[i] != AudioClip::quantize(levels[i]);
    EXPECT_EQ(differ, 0u) << name;
  }
}
