#pragma once
// This frame's input: the touch list, keys pressed this frame, the screen size.
//
// On desktop a held left mouse button is one finger; arrow keys, W/A/S/D and a
// gamepad's d-pad and left stick produce a one-finger swipe (began, moved past
// the threshold, ended, over three frames); the gamepad's A swipes up (a jump)
// and its Start or Back is the back key. Positions are in pixels with y up.

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int finger_id = 0;
  Vec2 position{};
  Vec2 delta_position{};
  TouchPhase phase = TouchPhase::Began;
};

namespace input {

int touch_count();
Touch get_touch(int index);  // 0 <= index < touch_count()
const std::vector<Touch>& touches();

// True in the frame the key was pressed: "a", "d", "s", "w", "space", "escape",
// "left", "right", "up", "down", "return", ... Escape is the device's back key.
bool key_down(std::string_view name);

// The player's own keys (desktop). A key bound to a move does that move alone
// (a bound pause key is also the back key "escape"); the usual keys of a move
// keep working unless bound to another one. A key is bound to one move at a
// time; "" unbinds. Names as key_down has them.
enum class Move { Left, Right, Jump, Crouch, Pause };
void bind_key(Move move, std::string_view key);
std::string bound_key(Move move);  // "" when the move has no key of the player's
// The first key pressed this frame, or "" (a key being chosen for a move).
std::string first_key_down();

// True in the first frame after the window lost its focus (on a phone: after
// the game came back from the background). No frames run while the focus is
// away, so this is the first frame the returning player sees.
bool focus_lost();

int screen_width();   // pixels
int screen_height();  // pixels

// True where touch is the device's main input (a phone): hints show the swipe,
// not the keyboard's keys.
bool touch_screen();

}  // namespace input
