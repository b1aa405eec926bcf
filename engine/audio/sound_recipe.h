#pragma once
// Sound recipes (docs/sound-format.md) as read from assets/sounds/*.json, with
// every time already in seconds and every pitch in Hz.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/load_error.h"

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
  float attack = 0.005f, decay = 0, sustain = 1, release = 0.05f;  // seconds, level
};

struct Sweep {
  bool relative = false;  // by `semitones` from each tone's pitch, else to `to_hz`
  float to_hz = 0;
  float semitones = 0;
  float time = -1;  // seconds; < 0: the tone's held length
  bool exponential = true;
};

struct Vibrato {
  float rate = 5;   // Hz
  float depth = 0;  // semitones
};

struct Filter {
  enum class Type { Lowpass, Highpass, Bandpass } type = Type::Lowpass;
  float cutoff = 1000;    // Hz
  float cutoff_end = -1;  // Hz; < 0: no glide
  float q = 0.707f;
};

// One sounding tone of a layer: a single tone, or one pitch of a note or chord.
struct Tone {
  float start = 0;  // seconds from the clip's start
  float hold = 0;   // seconds before the release begins
  float hz = 440;
  float velocity = 1;
};

struct Layer {
  Wave wave = Wave::Sine;
  float volume = 0.5f;
  float duty = 0.5f;
  float detune_cents = 0;
  std::uint32_t seed = 1;
  std::optional<Sweep> sweep;
  std::optional<Vibrato> vibrato;
  Envelope envelope;
  std::optional<Filter> filter;
  std::vector<Tone> tones;   // in start order
  float begin = 0, end = 0;  // seconds: the layer's first start and last release end
};

struct Echo {
  float delay = 0.2f, feedback = 0.3f, mix = 0.3f;
};

struct SoundRecipe {
  std::vector<Layer> layers;
  float length = 0;       // the clip's length in seconds (given, or the natural end)
  float natural_end = 0;  // where the last sound (with echo tail) dies away
  float gain = 1;
  float normalize = -1;  // < 0: none
  bool loop = false;
  std::optional<Echo> echo;
};

// Longest clip a recipe may give, in seconds.
constexpr float kMaxClipSeconds = 60;

LoadResult<SoundRecipe> read_sound_recipe(const std::string& file);
LoadResult<SoundRecipe> parse_sound_recipe(std::string_view text, const std::string& file);

// "A4" -> 440; "C#5", "Bb3". Returns false for a malformed name.
bool note_frequency(std::string_view name, float* hz);

}  // namespace engine
