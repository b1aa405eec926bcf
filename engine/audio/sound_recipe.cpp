/*
 * Reads a JSON sound description into a SoundRecipe, checking ranges and turning beats and note
 * names into seconds and Hz. Both loaders at the end hand the parsed root to read_root(), which
 * passes the tempo to read_layer() for each layer; that in turn expands a note list into a flat
 * list of tones. The order in read_root() matters: the tempo is needed before the layers, the
 * latest layer end before the echo, and the echo's tail before the default length. Bad input
 * leaves through the fail() and wrong() calls, so no helper returns an error value.
 */
#include "engine/audio/sound_recipe.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/json_fields.h"

namespace engine {
namespace {

constexpr float kMinHz = 1, kMaxHz = 20000;

float semitones_factor(float s) { return std::pow(2.0f, s / 12.0f); }

// A pitch: Hz, or a note name.
float read_pitch(const JsonAt& at) {
  if (at.j.is_number()) return static_cast<float>(at.number(kMinHz, kMaxHz));
  if (!at.j.is_string()) at.wrong("a frequency in Hz or a note name");
  float hz;
  // The code relies on fail() not returning: after a bad name hz has never been set.
  if (!note_frequency(at.text(), &hz)) at.fail("bad note name \"" + at.text() + "\"");
  return hz;
}

// The pitches of one note: "-" is a rest (none), "C4 E4 G4" a chord. Noise
// notes are "x" (a hit) or "-".
std::vector<float> read_note_pitches(const JsonAt& at, bool noise) {
  std::vector<float> out;
  if (noise) {
    if (!at.j.is_string() || (at.text() != "x" && at.text() != "-"))
      at.fail("a noise note is \"x\" (a hit) or \"-\" (a rest)");
    // The 1 only makes the list non-empty so that the hit yields one tone; the synth's noise
    // branch never uses the pitch.
    if (at.text() == "x") out.push_back(1);
    return out;
  }
  if (at.j.is_number()) {
    out.push_back(static_cast<float>(at.number(kMinHz, kMaxHz)));
    return out;
  }
  const std::string& s = at.text();
  if (s == "-") return out;
  std::size_t i = 0;
  // Splits at spaces and skips runs of them, so "C4  E4" with two spaces still gives two pitches.
  while (i < s.size()) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    std::size_t j = s.find(' ', i);
    if (j == std::string::npos) j = s.size();
    float hz;
    if (!note_frequency(std::string_view(s).substr(i, j - i), &hz))
      at.fail("bad note name \"" + s.substr(i, j - i) + "\"");
    out.push_back(hz);
    i = j;
  }
  // Reached for an empty string or one of spaces only, which would otherwise pass as a rest.
  if (out.empty()) at.fail("a note needs a pitch, or \"-\" for a rest");
  return out;
}

Envelope read_envelope(const JsonAt& at) {
  JsonObject o(at);
  Envelope e;
  if (o.has("attack")) e.attack = static_cast<float>(o.get("attack").number(0, 10));
  if (o.has("decay")) e.decay = static_cast<float>(o.get("decay").number(0, 10));
  if (o.has("sustain")) e.sustain = static_cast<float>(o.get("sustain").number(0, 1));
  if (o.has("release")) e.release = static_cast<float>(o.get("release").number(0, 10));
  o.finish();
  return e;
}

Filter read_filter(const JsonAt& at) {
  JsonObject o(at);
  Filter f;
  // choice() gives the index of the matched word, so this list must stay in the order of
  // Filter::Type. The wave list in read_layer() is tied to Wave in the same way.
  f.type = static_cast<Filter::Type>(o.get("type").choice("filter", {"lowpass", "highpass", "bandpass"}));
  f.cutoff = static_cast<float>(o.get("cutoff").number(20, 20000));
  if (o.has("cutoff_end")) f.cutoff_end = static_cast<float>(o.get("cutoff_end").number(20, 20000));
  if (o.has("q")) f.q = static_cast<float>(o.get("q").number(0.3, 20));
  o.finish();
  return f;
}

Sweep read_sweep(const JsonAt& at, bool notes) {
  JsonObject o(at);
  Sweep s;
  bool to = o.has("to"), by = o.has("by");
  // Equal flags mean both keys or neither; the error code tells the two cases apart.
  if (to == by) at.fail("give one of \"to\" and \"by\"", to ? "bad_value" : "missing_field");
  if (to) {
    if (notes) o.get("to").fail("a note layer's sweep takes \"by\" (semitones), not \"to\"");
    s.to_hz = read_pitch(o.get("to"));
  } else {
    s.relative = true;
    s.semitones = static_cast<float>(o.get("by").number(-96, 96));
  }
  // Left out, time stays at -1 and the synth stretches the sweep over each tone's hold.
  if (o.has("time")) s.time = static_cast<float>(o.get("time").number_above(0, kMaxClipSeconds));
  if (o.has("curve")) s.exponential = o.get("curve").choice("curve", {"exponential", "linear"}) == 0;
  o.finish();
  return s;
}

Layer read_layer(const JsonAt& at, float tempo) {
  JsonObject o(at);
  Layer layer;
  // Seconds per beat: a tempo of 120 gives 0.5, so a "start_beat" of 4 begins at 2 s.
  const float beat = 60.0f / tempo;
  layer.wave =
      static_cast<Wave>(o.get("wave").choice("wave", {"sine", "square", "triangle", "saw", "noise"}));
  const bool noise = layer.wave == Wave::Noise;
  // Rejects a key that is present on a noise layer; the calls below run before those keys are
  // read.
  auto tone_only = [&](const char* key) {
    if (noise && o.has(key)) o.get(key).fail(std::string("noise has no \"") + key + "\"");
  };
  if (o.has("volume")) layer.volume = static_cast<float>(o.get("volume").number(0, 1));
  float start = 0;
  if (o.has("start")) start = static_cast<float>(o.get("start").number(0, kMaxClipSeconds));
  if (o.has("start_beat")) {
    JsonAt sb = o.get("start_beat");
    if (o.has("start")) sb.fail("give \"start\" or \"start_beat\", not both");
    start = static_cast<float>(sb.number(0, 10000)) * beat;
  }
  if (o.has("duty")) {
    JsonAt d = o.get("duty");
    if (layer.wave != Wave::Square) d.fail("\"duty\" is for square waves");
    layer.duty = static_cast<float>(d.number(0.05, 0.95));
  }
  tone_only("detune");
  tone_only("sweep");
  tone_only("vibrato");
  tone_only("frequency");
  if (o.has("detune")) layer.detune_cents = static_cast<float>(o.get("detune").number(0, 100));
  if (o.has("vibrato")) {
    JsonObject v(o.get("vibrato"));
    Vibrato vib;
    vib.rate = static_cast<float>(v.get("rate").number(0.1, 50));
    vib.depth = static_cast<float>(v.get("depth").number(0, 12));
    v.finish();
    layer.vibrato = vib;
  }
  if (o.has("envelope")) layer.envelope = read_envelope(o.get("envelope"));
  if (o.has("filter")) layer.filter = read_filter(o.get("filter"));
  if (o.has("seed")) layer.seed = static_cast<std::uint32_t>(o.get("seed").integer(0, 2147483647));

  const bool notes = o.has("notes");
  if (o.has("sweep")) layer.sweep = read_sweep(o.get("sweep"), notes);
  for (const char* key : {"gate", "transpose", "repeat"})
    if (!notes && o.has(key)) o.get(key).fail(std::string("\"") + key + "\" is for layers with \"notes\"");

  if (!notes) {
    Tone t;
    t.start = start;
    t.hold = static_cast<float>(o.get("duration").number_above(0, kMaxClipSeconds));
    if (!noise) t.hz = read_pitch(o.get("frequency"));
    layer.tones.push_back(t);
  } else {
    for (const char* key : {"frequency", "duration"})
      if (o.has(key)) o.get(key).fail(std::string("a layer with \"notes\" has no \"") + key + "\"");
    float gate = 0.9f, transpose = 0;
    int repeat = 1;
    // The share of a note's beats that is held before the release. It shortens the tone but not
    // the step to the next note.
    if (o.has("gate")) gate = static_cast<float>(o.get("gate").number_above(0, 1));
    if (o.has("transpose")) transpose = static_cast<float>(o.get("transpose").integer(-48, 48));
    if (o.has("repeat")) repeat = o.get("repeat").integer(1, 1000);
    JsonAt list = o.get("notes");
    std::size_t n = list.size();
    if (n == 0) list.fail("needs at least one note");
    // One entry of the list before repeats are laid out. A rest has an empty hz but keeps its
    // beats, so time still passes.
    struct Note {
      std::vector<float> hz;
      float beats, velocity;
    };
    std::vector<Note> seq;
    for (std::size_t i = 0; i < n; ++i) {
      JsonAt note = list[i];
      if (!note.j.is_array() || note.j.size() < 2 || note.j.size() > 3)
        note.wrong("[pitch, beats] or [pitch, beats, velocity]");
      Note nt{read_note_pitches(note[0], noise), static_cast<float>(note[1].number_above(0, 1000)), 1};
      if (note.j.size() == 3) nt.velocity = static_cast<float>(note[2].number(0, 1));
      for (float& hz : nt.hz) {
        // Noise carries the placeholder 1, which a downward transpose would push below kMinHz and
        // so reject.
        if (noise) break;
        hz *= semitones_factor(transpose);
        if (hz < kMinHz || hz > kMaxHz) note[0].fail("transposed out of the audible range");
      }
      seq.push_back(std::move(nt));
    }
    float t = start;
    for (int r = 0; r < repeat; ++r)
      for (const Note& nt : seq) {
        // A chord's pitches share one start. At tempo 120 with gate 0.9, a 2-beat note holds for
        // 0.9 s and the next begins 1 s after it.
        for (float hz : nt.hz) layer.tones.push_back({t, nt.beats * beat * gate, hz, nt.velocity});
        t += nt.beats * beat;
        // Checked inside the loop, so a large repeat stops at the first note past the limit
        // instead of building all its tones first.
        if (t > kMaxClipSeconds)
          list.fail("the notes run past " + JsonAt::short_number(kMaxClipSeconds) + " s");
      }
  }
  o.finish();

  // Tones are added in start order, so the front one is the earliest. After leading rests, begin
  // is the first sounding tone, not the layer's given start.
  layer.begin = layer.tones.empty() ? start : layer.tones.front().start;
  layer.end = layer.begin;
  // The last tone need not end last: an earlier, longer one can ring past it, so each is compared.
  for (const Tone& t : layer.tones)
    layer.end = std::max(layer.end, t.start + t.hold + layer.envelope.release);
  if (layer.tones.empty()) layer.end = start;  // only rests
  // The check in the note loop covers only the notes' beats; this one adds the release, and also
  // covers single tones and late starts.
  if (layer.end > kMaxClipSeconds)
    at.fail("the layer rings until " + JsonAt::short_number(layer.end) + " s, past the limit of " +
            JsonAt::short_number(kMaxClipSeconds) + " s");
  return layer;
}

SoundRecipe read_root(const JsonAt& root) {
  JsonObject top(root);
  SoundRecipe r;
  float tempo = 120;
  if (top.has("tempo")) tempo = static_cast<float>(top.get("tempo").number_above(0, 1000));
  if (top.has("gain")) r.gain = static_cast<float>(top.get("gain").number(0, 100));
  if (top.has("normalize")) r.normalize = static_cast<float>(top.get("normalize").number_above(0, 1));
  JsonAt layers = top.get("layers");
  std::size_t n = layers.size();
  if (n == 0) layers.fail("needs at least one layer");
  for (std::size_t i = 0; i < n; ++i) {
    r.layers.push_back(read_layer(layers[i], tempo));
    r.natural_end = std::max(r.natural_end, r.layers.back().end);
  }
  if (top.has("echo")) {
    JsonAt at = top.get("echo");
    JsonObject o(at);
    Echo e;
    e.delay = static_cast<float>(o.get("delay").number_above(0, 10));
    if (o.has("feedback")) e.feedback = static_cast<float>(o.get("feedback").number(0, 0.95));
    if (o.has("mix")) e.mix = static_cast<float>(o.get("mix").number(0, 1));
    o.finish();
    r.echo = e;
    // Repeats ring until they fall below a thousandth.
    int repeats = 1;
    // Solves mix * feedback^n = 0.001 for n. With mix 0.3 and feedback 0.3, n is about 4.7,
    // rounded up to 5, giving 6 repeats; at a delay of 0.2 s that adds 1.2 s. The guard keeps
    // log(0) out and leaves a single repeat for an echo without feedback or one already that
    // quiet.
    if (e.feedback > 0 && e.mix > 0.001f)
      repeats = 1 + static_cast<int>(std::ceil(std::log(0.001 / e.mix) / std::log(e.feedback)));
    r.natural_end += repeats * e.delay;
    if (r.natural_end > kMaxClipSeconds)
      at.fail("the echo rings until " + JsonAt::short_number(r.natural_end) + " s, past the limit of " +
              JsonAt::short_number(kMaxClipSeconds) + " s");
  }
  // Layers holding only rests can leave natural_end at 0; the floor keeps the length positive.
  r.length = std::max(r.natural_end, 0.001f);
  // A given length may cut the natural end short or pad it with silence. In a loop, the synth
  // folds what rings past it back onto the start.
  if (top.has("length")) r.length = static_cast<float>(top.get("length").number_above(0, kMaxClipSeconds));
  if (top.has("loop")) {
    JsonAt at = top.get("loop");
    r.loop = at.boolean();
    if (r.loop && !top.has("length")) at.fail("a looping clip needs a \"length\"");
  }
  top.finish();
  return r;
}

}  // namespace

// Takes a capital letter, an optional # or b, and one octave digit from 0 to 8, and leaves *hz
// untouched on failure. "Bb3" is 11 - 1 = 10 semitones above C3, so number 58 and about 233 Hz.
bool note_frequency(std::string_view name, float* hz) {
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return false;
  int semi = kSemitone[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semi;
    ++i;
  } else if (name[i] == 'b') {
    --semi;
    ++i;
  }
  // The size test comes first so that "C#", with no digit, is refused before name[i] is read past
  // its end.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return false;
  // A4 comes out as 12 * 5 + 9 = 69, the 440 Hz reference. An accidental may cross the octave:
  // "Cb4" gives 59, the same as "B3".
  int midi = 12 * (name[i] - '0' + 1) + semi;
  *hz = 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
  return true;
}

LoadResult<SoundRecipe> read_sound_recipe(const std::string& file) {
  return read_json_asset<SoundRecipe>(file, read_root);
}

LoadResult<SoundRecipe> parse_sound_recipe(std::string_view text, const std::string& file) {
  return read_json_text<SoundRecipe>(text, file, read_root);
}

}  // namespace engine
