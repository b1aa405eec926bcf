#include "game/ui/comfort_settings.h"

#include <algorithm>
#include <string>

#include "platform/audio.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/settings.h"

namespace comfort {
namespace {

struct Choices {
  int music = 100, effects = 100;
  bool reduce_motion = false, reduce_flashing = false, high_contrast = false;
  bool vibration = true, frame_readout = false;
};
Choices g_choices;
// The stored read-out choice is applied once a program, when the first scene
// with the panel starts: a scene started again later keeps what F3 made of it.
bool g_readout_applied = false;

// The stored value of `key`, or `fallback` when it is absent, of the wrong
// kind (the store reports that itself and drops it) or outside lo..hi (reported
// here, naming the key and the value).
int stored(std::string_view key, int lo, int hi, int fallback) {
  if (!settings::has_key(key)) return fallback;
  const int v = settings::get_int(key);
  if (!settings::has_key(key)) return fallback;
  if (v >= lo && v <= hi) return v;
  log_line("settings: stored \"" + std::string(key) + "\" is " + std::to_string(v) + ", not " +
           std::to_string(lo) + " to " + std::to_string(hi) + ": " + std::to_string(fallback) + " is used");
  return fallback;
}

bool stored_flag(std::string_view key, bool fallback) { return stored(key, 0, 1, fallback ? 1 : 0) == 1; }

// A choice made: kept for this run and stored under `key` as 1 or 0.
void choose(bool& choice, std::string_view key, bool on) {
  choice = on;
  settings::set_int(key, on ? 1 : 0);
}

// A key name as the keyboard gives them: 1 to 16 lower-case letters, digits
// or the few marks SDL's key names use.
bool key_name_ok(std::string_view k) {
  if (k.empty() || k.size() > 16) return false;
  for (char c : k)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '_')) return false;
  return true;
}

// The stored key of a move, or "" when absent, of the wrong kind or not a key name.
std::string stored_key(std::string_view setting) {
  if (!settings::has_key(setting)) return {};
  std::string k = settings::get_string(setting);
  if (!settings::has_key(setting) || k.empty() || key_name_ok(k)) return k;
  log_line("settings: stored \"" + std::string(setting) + "\" is not a key name: the usual keys are used");
  return {};
}

// A slider's percent as a gain: squared, so that the sound falls evenly along
// the slider (half way is -12 dB, about half as loud) instead of all at its end.
float gain_of(int percent) {
  const float f = static_cast<float>(percent) / 100.0f;
  return f * f;
}

void apply_volumes() {
  audio::set_channel_volume(audio::Channel::Music, gain_of(g_choices.music));
  audio::set_channel_volume(audio::Channel::Effects, gain_of(g_choices.effects));
}

}  // namespace

void load() {
  g_choices.music = stored(kMusicVolume, 0, 100, 100);
  g_choices.effects = stored(kEffectsVolume, 0, 100, 100);
  g_choices.reduce_motion = stored_flag(kReduceMotion, false);
  g_choices.reduce_flashing = stored_flag(kReduceFlashing, false);
  g_choices.high_contrast = stored_flag(kHighContrastHazards, false);
  g_choices.vibration = stored_flag(kVibration, true);
  g_choices.frame_readout = stored_flag(kFrameReadout, false);
  for (int m = 0; m < 5; ++m) input::bind_key(static_cast<input::Move>(m), stored_key(kMoveKeys[m]));
  apply_volumes();
  drawing::set_bold_danger(g_choices.high_contrast);
  // The read-out starts off; a stored "on" switches it on once. Never off here:
  // F3 pressed on the loading screen, before the game scene loads, is kept.
  if (!g_readout_applied && g_choices.frame_readout) device::show_frame_readout(true);
  g_readout_applied = true;
}

int music_volume() { return g_choices.music; }
int effects_volume() { return g_choices.effects; }
bool reduce_motion() { return g_choices.reduce_motion; }
bool reduce_flashing() { return g_choices.reduce_flashing; }
bool high_contrast_hazards() { return g_choices.high_contrast; }
bool vibration() { return g_choices.vibration; }
bool frame_readout() { return device::frame_readout_shown(); }

void set_music_volume(int percent) {
  g_choices.music = std::clamp(percent, 0, 100);
  settings::set_int(kMusicVolume, g_choices.music);
  apply_volumes();
}

void set_effects_volume(int percent) {
  g_choices.effects = std::clamp(percent, 0, 100);
  settings::set_int(kEffectsVolume, g_choices.effects);
  apply_volumes();
}

void set_reduce_motion(bool on) { choose(g_choices.reduce_motion, kReduceMotion, on); }

void set_reduce_flashing(bool on) { choose(g_choices.reduce_flashing, kReduceFlashing, on); }

void set_high_contrast_hazards(bool on) {
  choose(g_choices.high_contrast, kHighContrastHazards, on);
  drawing::set_bold_danger(on);
}

void set_vibration(bool on) { choose(g_choices.vibration, kVibration, on); }

void set_frame_readout(bool on) {
  choose(g_choices.frame_readout, kFrameReadout, on);
  device::show_frame_readout(on);
}

bool set_move_key(input::Move move, std::string_view key) {
  if (!key_name_ok(key) || key == "escape") return false;
  // The move that had this key loses it, in the store too.
  for (int m = 0; m < 5; ++m)
    if (static_cast<input::Move>(m) != move && input::bound_key(static_cast<input::Move>(m)) == key)
      settings::set_string(kMoveKeys[m], "");
  input::bind_key(move, key);
  settings::set_string(kMoveKeys[static_cast<int>(move)], input::bound_key(move));
  return true;
}

std::string move_key(input::Move move) { return input::bound_key(move); }

}  // namespace comfort
