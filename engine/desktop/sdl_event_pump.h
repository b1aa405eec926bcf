#pragma once
// The desktop's device input: drains SDL's event queue into an InputSystem and
// keeps the window state the app loop needs.
//
//   mouse     the left button held is one finger (Began on press, Moved while
//             dragged, Stationary while held still, Ended on release); mouse
//             events that SDL makes up from touches are ignored
//   touch     finger events (normalised window coordinates) become fingers in
//             pixels, y up
//   keys      presses (not auto-repeats) by name, see InputSystem::key_down;
//             arrows and W/A/S/D also swipe; the Android back key is "escape"
//   gamepad   the d-pad swipes; Back and Start press "escape" (pause)
//   window    quit requests, focus lost and gained (minimising counts as lost:
//             every finger down is Canceled, as when a phone app goes to the
//             background), resizes (the screen size follows the drawable)
//
// Mouse coordinates are screen coordinates; they are scaled to drawable pixels
// (high-DPI screens). Main thread only; SDL's video subsystem must be up when a
// window is given (the renderer's Window does it).

#include <cstdint>
#include <vector>

#include "engine/input/input_system.h"

struct SDL_Window;
union SDL_Event;
struct _SDL_GameController;

namespace engine {

class SdlEventPump : public InputSource {
 public:
  // `window` (not owned, may be nullptr) gives the screen size and filters
  // window events; it must outlive the pump. Starts SDL's game controller
  // subsystem for the pump's life.
  explicit SdlEventPump(SDL_Window* window);
  ~SdlEventPump() override;
  SdlEventPump(const SdlEventPump&) = delete;
  SdlEventPump& operator=(const SdlEventPump&) = delete;

  // Drains every pending SDL event into `input`. Call once per frame (an
  // InputSystem with this pump as its source does it in begin_frame); the app
  // loop may also call it while paused, to see focus come back or a quit.
  void poll(InputSystem& input) override;
  // One event (poll's body; tests feed made-up events here).
  void handle(const SDL_Event& event, InputSystem& input);

  // Off: the mouse, touches, keys and gamepads, and the cancels of a lost
  // focus, are left out of the game's input (a recording playing back in the
  // window); the window is still watched.
  void set_feeds_game(bool feeds) { feeds_game_ = feeds; }

  bool quit_requested() const { return quit_; }
  bool focused() const { return focused_; }
  // True once after the drawable size changed, with the new size in pixels.
  bool take_resize(int& width, int& height);

  static constexpr PointerKey kMouse = 1;
  // The left stick swipes once when pushed past kStickPush of its reach along
  // an axis, and again only after it came back inside kStickRest.
  static constexpr int kStickPush = 20000;  // of 32767
  static constexpr int kStickRest = 8000;

 private:
  void update_size(InputSystem& input);
  Vec2 mouse_pixels(int x, int y, const InputSystem& input) const;

  SDL_Window* window_ = nullptr;
  uint32_t window_id_ = 0;
  float pixel_ratio_x_ = 1, pixel_ratio_y_ = 1;
  bool size_known_ = false;
  bool quit_ = false;
  bool focused_ = true;
  bool resized_ = false;
  bool feeds_game_ = true;
  int polls_ = 0;
  bool gamepads_started_ = false;
  std::vector<_SDL_GameController*> controllers_;
  bool stick_pushed_[2] = {false, false};  // left stick x, y: swiped and not back at rest
};

}  // namespace engine
