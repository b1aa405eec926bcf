/*
 * Joins the settings screen to the comfort choices, which hold the values; the panel itself keeps
 * only _choosing, the move waiting for a key, or a negative number for none. Buttons change a
 * choice through a comfort setter and then call ShowChoices, which rewrites the whole screen from
 * the getters. Sliders and key presses are instead polled in update, and only while the panel is
 * visible. Awake has to load the choices before the first ShowChoices.
 */
#include "game/ui/settings_panel.h"

#include <cmath>
#include <string>

#include "game/ui/comfort_settings.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace {

// Null for an empty reference as well as for an object without a Slider, so callers need one test.
Slider* slider_of(const ObjectRef& o) { return o ? o->get_component<Slider>() : nullptr; }

void say_on_off(const ObjectRef& o, bool on) {
  if (Text* t = o ? o->get_component<Text>() : nullptr) t->set_text(on ? "On" : "Off");
}

// A slider's place as a whole percent.
int percent_of(const Slider& s) { return static_cast<int>(std::lround(s.value())); }

}  // namespace

void SettingsPanel::reflect(Reflector& r) {
  r.value("panel", panel);
  r.value("musicSlider", musicSlider);
  r.value("effectsSlider", effectsSlider);
  r.value("reduceMotionText", reduceMotionText);
  r.value("reduceFlashingText", reduceFlashingText);
  r.value("highContrastText", highContrastText);
  r.value("vibrationText", vibrationText);
  r.value("frameReadoutText", frameReadoutText);
  r.value("keysButton", keysButton);
  r.value("keysCard", keysCard);
  r.value("moveKeyTexts", moveKeyTexts);
  r.value("_choosing", _choosing);
  // The choices in force, for dumps (read only: the store holds them); the
  // volumes, the danger look and the read-out as the sound and the screen have them.
  // The channels hold the square of the slider's share (comfort_settings.cpp).
  int music = static_cast<int>(std::lround(std::sqrt(audio::channel_volume(audio::Channel::Music)) * 100));
  // A gain of 0.25 reads back as 50: its root is 0.5, times 100.
  int effects =
      static_cast<int>(std::lround(std::sqrt(audio::channel_volume(audio::Channel::Effects)) * 100));
  bool motion = comfort::reduce_motion(), flashing = comfort::reduce_flashing();
  bool contrast = drawing::bold_danger(), vibration = comfort::vibration();
  bool readout = device::frame_readout_shown();
  // These are local copies, so a value written through the Reflector would not change the choice.
  r.value("musicVolume", music);
  r.value("effectsVolume", effects);
  r.value("reduceMotion", motion);
  r.value("reduceFlashing", flashing);
  r.value("highContrastHazards", contrast);
  r.value("vibration", vibration);
  r.value("frameReadout", readout);
  r.method("OpenSettings", &SettingsPanel::OpenSettings);
  r.method("CloseSettings", &SettingsPanel::CloseSettings);
  r.method("ToggleReduceMotion", &SettingsPanel::ToggleReduceMotion);
  r.method("ToggleReduceFlashing", &SettingsPanel::ToggleReduceFlashing);
  r.method("ToggleHighContrast", &SettingsPanel::ToggleHighContrast);
  r.method("ToggleVibration", &SettingsPanel::ToggleVibration);
  r.method("ToggleFrameReadout", &SettingsPanel::ToggleFrameReadout);
  r.method("OpenKeys", &SettingsPanel::OpenKeys);
  r.method("CloseKeys", &SettingsPanel::CloseKeys);
  r.method("ChooseLeftKey", &SettingsPanel::ChooseLeftKey);
  r.method("ChooseRightKey", &SettingsPanel::ChooseRightKey);
  r.method("ChooseJumpKey", &SettingsPanel::ChooseJumpKey);
  r.method("ChooseCrouchKey", &SettingsPanel::ChooseCrouchKey);
  r.method("ChoosePauseKey", &SettingsPanel::ChoosePauseKey);
}

void SettingsPanel::awake() {
  // The loaded volumes must reach the sliders through ShowChoices before update compares them;
  // otherwise the sliders' scene positions would be stored as if the player had picked them.
  comfort::load();
  if (panel) panel->set_active(false);
  if (keysCard) keysCard->set_active(false);
  ShowChoices();
}

void SettingsPanel::update() {
  // The sliders move under the finger; each new whole percent is kept at once.
  if (!panel || !panel->active_in_hierarchy()) return;
  // While a move waits, each frame tries the key just pressed. An empty or refused key leaves
  // _choosing as it is, so the wait goes on in the next frame.
  if (_choosing >= 0) {
    const std::string key = input::first_key_down();
    // Escape is tested first and ends the wait without binding anything, so the move keeps the key
    // it had.
    if (key == "escape" || comfort::set_move_key(static_cast<input::Move>(_choosing), key)) {
      _choosing = -1;
      // Every line is rewritten, because a key taken from another move changes that move's line
      // too.
      ShowChoices();
    }
  }
  // Comparing whole percents keeps the store from being written each frame: with 50 kept, a slider
  // at 50.3 changes nothing, and one at 50.6 stores 51.
  if (Slider* s = slider_of(musicSlider); s && percent_of(*s) != comfort::music_volume())
    comfort::set_music_volume(percent_of(*s));
  if (Slider* s = slider_of(effectsSlider); s && percent_of(*s) != comfort::effects_volume())
    comfort::set_effects_volume(percent_of(*s));
}

void SettingsPanel::OpenSettings() {
  // The texts and sliders are brought up to date before the panel appears, which also picks up a
  // frame read-out switched elsewhere.
  ShowChoices();
  if (panel) panel->set_active(true);
}

void SettingsPanel::CloseSettings() {
  if (panel) panel->set_active(false);
}

void SettingsPanel::ToggleReduceMotion() {
  // The setter comes before ShowChoices, which reads the choice back to write "On" or "Off"; the
  // other toggles keep the same order.
  comfort::set_reduce_motion(!comfort::reduce_motion());
  ShowChoices();
}

void SettingsPanel::ToggleReduceFlashing() {
  comfort::set_reduce_flashing(!comfort::reduce_flashing());
  ShowChoices();
}

void SettingsPanel::ToggleHighContrast() {
  comfort::set_high_contrast_hazards(!comfort::high_contrast_hazards());
  ShowChoices();
}

void SettingsPanel::ToggleVibration() {
  comfort::set_vibration(!comfort::vibration());
  ShowChoices();
}

void SettingsPanel::ToggleFrameReadout() {
  // The getter asks the device and not the stored choice, so after F3 has flipped the read-out a
  // tap reverses what is on the screen.
  comfort::set_frame_readout(!comfort::frame_readout());
  ShowChoices();
}

void SettingsPanel::OpenKeys() {
  // Drops a choice left waiting, so the card opens with no line asking for a key.
  _choosing = -1;
  ShowChoices();
  if (keysCard) keysCard->set_active(true);
}

void SettingsPanel::CloseKeys() {
  // Without this, update would go on taking the next key press for the move after the card is
  // gone.
  _choosing = -1;
  if (keysCard) keysCard->set_active(false);
}

// The numbers 0 to 4 follow the order of input::Move, to which update casts them; moveKeyTexts and
// kMoves use the same order.
void SettingsPanel::ChooseLeftKey() { Choose(0); }
void SettingsPanel::ChooseRightKey() { Choose(1); }
void SettingsPanel::ChooseJumpKey() { Choose(2); }
void SettingsPanel::ChooseCrouchKey() { Choose(3); }
void SettingsPanel::ChoosePauseKey() { Choose(4); }

void SettingsPanel::Choose(int move) {
  // Choosing a second move while one waits replaces it, and the redraw puts the first move's line
  // back to its key.
  _choosing = move;
  ShowChoices();
}

void SettingsPanel::ShowChoices() {
  static constexpr const char* kMoves[] = {"Left", "Right", "Jump", "Crouch", "Pause"};
  // Both bounds matter: a scene may give fewer texts, and kMoves has names for five moves only.
  for (std::size_t m = 0; m < moveKeyTexts.size() && m < 5; ++m) {
    Text* t = moveKeyTexts[m] ? moveKeyTexts[m]->get_component<Text>() : nullptr;
    if (!t) continue;
    const std::string key = comfort::move_key(static_cast<input::Move>(m));
    // The waiting move shows its prompt even when it has a key: with _choosing at 2 the third line
    // reads "Jump: press a key".
    t->set_text(std::string(kMoves[m]) + ": " +
                (static_cast<int>(m) == _choosing ? "press a key"
                 : key.empty()                    ? "usual keys"
                                                  : key));
  }
  // The way to the key choices is hidden on a touch screen.
  if (keysButton) keysButton->set_active(!input::touch_screen());
  // Placing the slider at the kept whole percent means update sees no difference until the player
  // moves it.
  if (Slider* s = slider_of(musicSlider)) s->set_value(static_cast<float>(comfort::music_volume()));
  if (Slider* s = slider_of(effectsSlider)) s->set_value(static_cast<float>(comfort::effects_volume()));
  say_on_off(reduceMotionText, comfort::reduce_motion());
  say_on_off(reduceFlashingText, comfort::reduce_flashing());
  say_on_off(highContrastText, comfort::high_contrast_hazards());
  say_on_off(vibrationText, comfort::vibration());
  say_on_off(frameReadoutText, comfort::frame_readout());
}
