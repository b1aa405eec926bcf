#pragma once
// The player's comfort and accessibility choices, each kept in the settings
// store under a key of its own. A key never written reads as the game's own
// look and sound (full volumes, motion and flashing as they are, the plain
// danger look, vibration on, no frame read-out). A stored value that is of the
// wrong kind or out of its range is reported in the log once and read as that
// default; it stays in the file until the player picks a value.
//
// Readers call load() once when a scene starts (the settings panel does);
// after that the getters are plain reads and the setters write the store and
// apply the choice at once.

#include <string>
#include <string_view>

#include "platform/input.h"

namespace comfort {

// The volumes scale their channel by (percent / 100) squared: even steps of loudness.
inline constexpr std::string_view kMusicVolume = "MusicVolume";      // 0..100, default 100
inline constexpr std::string_view kEffectsVolume = "EffectsVolume";  // 0..100, default 100
inline constexpr std::string_view kReduceMotion = "ReduceMotion";    // 0 or 1, default 0
inline constexpr std::string_view kReduceFlashing = "ReduceFlashing";
inline constexpr std::string_view kHighContrastHazards = "HighContrastHazards";
inline constexpr std::string_view kVibration = "Vibration";        // default 1
inline constexpr std::string_view kFrameReadout = "FrameReadout";  // default 0

// The player's keys for the moves (texts, key names as input::key_down has
// them; absent: the usual keys only), in input::Move order.
inline constexpr std::string_view kMoveKeys[] = {"KeyLeft", "KeyRight", "KeyJump", "KeyCrouch", "KeyPause"};

// Reads every choice from the store (reporting bad values) and applies them
// (the frame read-out only the first time: F3 flips it for the session).
void load();

int music_volume();
int effects_volume();
bool reduce_motion();
bool reduce_flashing();
bool high_contrast_hazards();
bool vibration();
bool frame_readout();

void set_music_volume(int percent);  // clamped to 0..100
void set_effects_volume(int percent);
void set_reduce_motion(bool on);
void set_reduce_flashing(bool on);
void set_high_contrast_hazards(bool on);
void set_vibration(bool on);
void set_frame_readout(bool on);
// Binds `key` to `move` and keeps it; a key bound to another move leaves it.
// False (and nothing bound) for a key that cannot be kept (escape, marks).
bool set_move_key(input::Move move, std::string_view key);
std::string move_key(input::Move move);  // "" when the move has only its usual keys

}  // namespace comfort
