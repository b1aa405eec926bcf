#pragma once
// The engine's input: this frame's touch list, keys pressed this frame and the
// screen size, read by the game through platform/input.h.
//
// A WorldSystem: begin_frame (phase 1) polls the attached source (the desktop's
// SDL event pump) and builds the frame's list from everything that arrived since
// the last frame. The same object takes injected input for headless runs, play
// scripts and tests; injected and device input go through the same paths.
//
// Swipes. Arrow keys, W/A/S/D, a gamepad's d-pad and the play script's `swipe`
// all produce the same one-finger swipe (inject_swipe): Began at the screen
// centre, Moved a quarter of the screen width in the swipe's direction, Ended
// there, over three consecutive frames. The game reads a swipe when a movement
// passes screen width / 15 pixels vertically or a third of that sideways; a
// quarter of the width is well past both. Swipes queued while one is running
// follow it, each over its own three frames.
//
// The platform input:: functions read the current InputSystem: the one most
// recently constructed or made current, until it is destroyed. Without one, the
// touch list is empty, no key is down and the screen is 540 x 960.
// Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/input/touch_tracker.h"
#include "platform/input.h"

namespace engine {

enum class Swipe { Up, Down, Left, Right };

class InputSystem;

// Where device input comes from (the desktop's SDL event pump). poll() runs at
// the start of every begin_frame and feeds the system's device calls.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void poll(InputSystem& input) = 0;
};

class InputSystem : public WorldSystem {
 public:
  InputSystem();
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  static InputSystem* current();
  void make_current();

  // Phase 1: polls the source, then next_frame().
  void begin_frame(World& world) override;
  // Builds this frame's touch list and key set from what arrived since the last
  // call (for use without a World: tests, tools).
  void next_frame();
  // Not owned; must outlive this system or be detached with nullptr.
  void set_source(InputSource* source) { source_ = source; }

  // Pixels. Device input calls it at start and on resizes; headless runs keep
  // the default 540 x 960 unless told otherwise. Positions are not rescaled.
  // Ignored once the size is held.
  void set_screen_size(int width, int height);
  // Sets the size and holds it against the device's (a play script's `screen`:
  // its touches relate to that size, whatever the window is).
  void hold_screen_size(int width, int height);
  int screen_width() const { return width_; }
  int screen_height() const { return height_; }
  // Touch is the device's main input (a phone's browser): the game shows
  // swipes where it would show keys. Off unless the device input says so.
  void set_touch_screen(bool on) { touch_screen_ = on; }
  bool touch_screen() const { return touch_screen_; }

  // --- Device input (between frames; shows in the next frame) ---
  // Pointers: the mouse's left button, touch-screen fingers. Pixels, y up.
  void pointer_down(PointerKey key, Vec2 position) { tracker_.press(key, position); }
  void pointer_move(PointerKey key, Vec2 position) { tracker_.move(key, position); }
  void pointer_up(PointerKey key, Vec2 position) { tracker_.release(key, position); }
  void pointer_cancel(PointerKey key) { tracker_.cancel(key); }
  // Every finger down is Canceled and keys not yet shown are dropped.
  void cancel_all();
  // The window lost its focus (or the app went to the background): cancel_all,
  // and the next frame reports focus_lost().
  void lose_focus();
  // A key pressed on the device, by name (see key_down). Arrow keys and W/A/S/D
  // also swipe.
  void key_pressed(std::string_view name) { inject_key(name); }

  // --- Injection (headless runs, play scripts, tests) ---
  // One touch phase of one of the script's fingers (0 to kScriptFingers - 1),
  // shown exactly as given in the next frame that has no earlier injected phase
  // of that finger queued. Between phases the finger stays down (Stationary)
  // until Ended or Canceled.
  void inject_touch(TouchPhase phase, float x, float y, int finger = 0);
  // The next frame reports focus_lost(), without the cancels lose_focus() makes
  // (a recording has them as touches of their own).
  void inject_focus_lost() { focus_lost_pending_ = true; }
  // A key pressed in the next frame; names are case-insensitive ("A" is "a").
  // With `swipe` (the default, as a real key) "left"/"a", "right"/"d", "up"/"w"
  // and "down"/"s" also start their swipe.
  void inject_key(std::string_view name, bool swipe = true);
  // The one-finger swipe described above.
  void inject_swipe(Swipe direction);
  // True while an injected swipe has frames still to show.
  bool swipe_in_progress() const { return tracker_.busy(kSwipeFinger); }

  // --- This frame ---
  const std::vector<Touch>& touches() const { return tracker_.touches(); }
  // True in the frame the key was pressed: "a" .. "z", "0" .. "9", "space",
  // "escape" (the device's back key), "return", "tab", "backspace", "left",
  // "right", "up", "down"; other keys by their lower-case SDL names.
  bool key_down(std::string_view name) const;
  // This frame's keys, in the order they were pressed.
  const std::vector<std::string>& keys() const { return keys_; }
  // True in the first frame after lose_focus().
  bool focus_lost() const { return focus_lost_; }

  // Pointer keys of the injected fingers; device pointers use other values.
  static constexpr PointerKey kScriptFinger = 1ull << 62;
  static constexpr PointerKey kSwipeFinger = (1ull << 62) + 1;
  static constexpr int kScriptFingers = 10;  // inject_touch's fingers

 private:
  TouchTracker tracker_;
  std::vector<std::string> pending_keys_;
  std::vector<std::string> keys_;
  InputSource* source_ = nullptr;
  bool focus_lost_pending_ = false, focus_lost_ = false;
  int width_ = 540, height_ = 960;
  bool size_held_ = false;
  bool touch_screen_ = false;
};

// "A" -> "a", "Escape" -> "escape": the form key_down compares.
std::string normalize_key_name(std::string_view name);
// The swipe a key makes, if any ("left" and "a" -> Left, ...).
bool key_swipe(std::string_view name, Swipe& out);

}  // namespace engine
