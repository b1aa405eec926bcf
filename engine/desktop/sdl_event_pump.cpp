/*
 * Turns SDL's queued events into calls on an InputSystem and into a few flags the app loop reads.
 * poll drains the queue into handle, which drops device input while the game is not fed and then
 * acts on the event's type. update_size keeps the pixel ratios that mouse_pixels needs and the
 * screen size that scales fingers, so it has to run before the first event is handled. The quit,
 * focus and resize flags outlast a poll; take_resize clears the last of them.
 */
#include "engine/desktop/sdl_event_pump.h"

// SDL's headers pull in <math.h>, whose C++20 `using std::lerp` clashes with the
// global lerp of platform/math.h; SDL needs nothing from it here.
#include <SDL_config.h>
#undef HAVE_MATH_H
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace engine {
namespace {

// The names the game and play scripts use; other keys by SDL's own name.
std::string key_name(SDL_Keycode k) {
  // SDL's codes for letters and digits run in order, so the offset from the first gives the
  // character: SDLK_d is 3 past SDLK_a and becomes "d".
  if (k >= SDLK_a && k <= SDLK_z) return std::string(1, char('a' + (k - SDLK_a)));
  if (k >= SDLK_0 && k <= SDLK_9) return std::string(1, char('0' + (k - SDLK_0)));
  switch (k) {
    case SDLK_SPACE:
      return "space";
    case SDLK_ESCAPE:
      return "escape";
    case SDLK_AC_BACK:
      return "escape";  // the phone's back key
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "return";
    case SDLK_TAB:
      return "tab";
    case SDLK_BACKSPACE:
      return "backspace";
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    default:
      return normalize_key_name(SDL_GetKeyName(k));
  }
}

// Touch-screen fingers, kept clear of the mouse and the injected fingers.
PointerKey finger_key(SDL_TouchID touch, SDL_FingerID finger) {
  // The touch device's id goes above the finger's, so equal finger ids on two devices get
  // different keys. Bit 60 is then set in every result, which keeps it apart from kMouse, which is
  // 1: touch 2, finger 5 gives 0x1000000200000005.
  uint64_t k = (uint64_t(touch) << 32) ^ uint64_t(finger);
  return (k & ((1ull << 60) - 1)) | (1ull << 60);
}

}  // namespace

// Without a window the id stays 0 and handle does not filter window events. A failed start of the
// event subsystem is only logged.
SdlEventPump::SdlEventPump(SDL_Window* window) : window_(window) {
  if (window_) window_id_ = SDL_GetWindowID(window_);
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) SDL_Log("no events: %s", SDL_GetError());
}

// Controllers are closed while their subsystem still runs. SDL counts subsystem starts, so the
// gamepad one is stopped only if this pump started it.
SdlEventPump::~SdlEventPump() {
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
  if (gamepads_started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlEventPump::update_size(InputSystem& input) {
  // Set even without a window, so that poll does not come back here each frame; the ratios then
  // stay 1 and the input keeps the screen size it had.
  size_known_ = true;
  if (!window_) return;
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  if (dw <= 0 || dh <= 0) {
    dw = ww;
    dh = wh;
  }  // not a GL window
  // Drawable pixels per window unit: a window 1280 wide with a drawable of 2560 gives 2. A zero
  // window size gives 1 instead of a division by zero.
  pixel_ratio_x_ = ww > 0 ? float(dw) / float(ww) : 1;
  pixel_ratio_y_ = wh > 0 ? float(dh) / float(wh) : 1;
  // Only a real change is passed on and flagged, so repeated size events with the same size cost
  // nothing. The first call counts too if the input held another size.
  if (dw != input.screen_width() || dh != input.screen_height()) {
    input.set_screen_size(dw, dh);
    resized_ = true;
  }
}

// SDL counts y down from the top and the input counts it up from the bottom. With a ratio of 2 and
// a screen 1440 high, y = 100 becomes 1440 - 200 = 1240.
Vec2 SdlEventPump::mouse_pixels(int x, int y, const InputSystem& input) const {
  return {float(x) * pixel_ratio_x_, float(input.screen_height()) - float(y) * pixel_ratio_y_};
}

// The size is read afresh, so several changes between two calls are reported once, with the latest
// size. When it returns false, width and height are left untouched.
bool SdlEventPump::take_resize(int& width, int& height) {
  if (!resized_) return false;
  resized_ = false;
  int dw = 0, dh = 0;
  if (window_) SDL_GL_GetDrawableSize(window_, &dw, &dh);
  width = dw;
  height = dh;
  return true;
}

void SdlEventPump::poll(InputSystem& input) {
  // Must come before the queue is drained, since pointer positions are worked out from the screen
  // size.
  if (!size_known_) update_size(input);
  // Gamepads already plugged in are announced as added once the subsystem starts.
  if (++polls_ == 2) {
    // Runs on the second poll only. A failure is logged and not tried again, and gamepads_started_
    // stays false so the destructor leaves the subsystem alone.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
      gamepads_started_ = true;
    else
      SDL_Log("no gamepads: %s", SDL_GetError());
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e, input);
}

void SdlEventPump::handle(const SDL_Event& e, InputSystem& input) {
  // Quit, focus, size and the coming and going of controllers pass this filter, so the window
  // state and controllers_ stay right while the game is not fed.
  if (!feeds_game_) {
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
      case SDL_KEYDOWN:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERAXISMOTION:
        return;
      default:
        break;
    }
  }
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;

    case SDL_APP_WILLENTERBACKGROUND:
      focused_ = false;
      if (feeds_game_) input.lose_focus();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      focused_ = true;
      break;

    case SDL_WINDOWEVENT:
      // With a window given, events of other windows are ignored; without one, those of every
      // window count.
      if (window_ && e.window.windowID != window_id_) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          focused_ = false;
          if (feeds_game_) input.lose_focus();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          focused_ = true;
          break;
        // SDL sends this for size changes made by the program as well as by the user.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          update_size(input);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          break;
        default:
          break;
      }
      break;

    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports a touch as a mouse; without the id test one finger would count twice, as
      // kMouse and under its own key.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      input.pointer_down(kMouse, mouse_pixels(e.button.x, e.button.y, input));
      break;
    case SDL_MOUSEMOTION:
      // Motion with the left button up is mere hovering and belongs to no finger.
      if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
      input.pointer_move(kMouse, mouse_pixels(e.motion.x, e.motion.y, input));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      input.pointer_up(kMouse, mouse_pixels(e.button.x, e.button.y, input));
      break;

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions run from 0 to 1 with y down: (0.25, 0.2) on an 800 by 600 screen becomes
      // (200, 480).
      Vec2 p{e.tfinger.x * float(input.screen_width()), (1 - e.tfinger.y) * float(input.screen_height())};
      PointerKey k = finger_key(e.tfinger.touchId, e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN)
        input.pointer_down(k, p);
      else if (e.type == SDL_FINGERMOTION)
        input.pointer_move(k, p);
      else
        input.pointer_up(k, p);
      break;
    }

    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      input.key_pressed(key_name(e.key.keysym.sym));
      break;

    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, while in the removed event below it is an instance id; the
      // two must not be swapped. A controller that cannot be opened is skipped.
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // The handle is closed inside the test, which runs once per element, and its pointer is then
      // dropped from the list, so the destructor does not close it again.
      std::erase_if(controllers_, [&](SDL_GameController* c) {
        bool gone = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == e.cdevice.which;
        if (gone) SDL_GameControllerClose(c);
        return gone;
      });
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
        case SDL_CONTROLLER_BUTTON_A:  // A jumps, as a swipe up does
          input.inject_swipe(Swipe::Up);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          input.inject_swipe(Swipe::Down);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          input.inject_swipe(Swipe::Left);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          input.inject_swipe(Swipe::Right);
          break;
        case SDL_CONTROLLER_BUTTON_BACK:
        case SDL_CONTROLLER_BUTTON_START:
          input.key_pressed("escape");
          break;
        default:
          break;
      }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // The left stick as a d-pad: one swipe a push (SDL's y grows downward).
      const int axis = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX   ? 0
                       : e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY ? 1
                                                                   : -1;
      // The right stick and the triggers do nothing.
      if (axis < 0) break;
      const int v = e.caxis.value;
      // Between the two limits the state is left as it is, so a trembling stick does not repeat.
      // Values 21000, 15000, 22000, 5000, 21000 swipe on the first and the last only. Each axis
      // has its own state, so a diagonal push can swipe on both.
      if (std::abs(v) < kStickRest) {
        stick_pushed_[axis] = false;
      } else if (std::abs(v) >= kStickPush && !stick_pushed_[axis]) {
        stick_pushed_[axis] = true;
        if (axis == 0)
          input.inject_swipe(v < 0 ? Swipe::Left : Swipe::Right);
        else
          input.inject_swipe(v < 0 ? Swipe::Up : Swipe::Down);
      }
      break;
    }

    default:
      break;
  }
}

}  // namespace engine
