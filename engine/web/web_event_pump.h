#pragma once
// The browser's device input: the page's DOM events into an InputSystem, and the
// page state the web loop needs.
//
//   touch     the page's touch events are fingers (a phone's swipes), beside the
//             canvas too; the page neither scrolls nor zooms on them
//   mouse     the left button held on the page is one finger, as on the desktop
//   keys      presses (not auto-repeats) by the names InputSystem::key_down uses;
//             arrows and W/A/S/D also swipe, Escape and the browser's back key
//             are "escape"
//   page      hidden (a phone switching apps, a background tab) is focus lost:
//             every finger down is Canceled and the loop pauses; the canvas's
//             drawing buffer follows the page's size in device pixels
//
// Positions are device pixels, y up. Events arrive between frames (the browser
// runs its handlers while the frame loop waits) and show in the next frame.
// Main thread; one pump at a time.

#include "engine/input/input_system.h"

namespace engine {

class WebEventPump : public InputSource {
 public:
  WebEventPump();
  ~WebEventPump() override;
  WebEventPump(const WebEventPump&) = delete;
  WebEventPump& operator=(const WebEventPump&) = delete;

  // Hands this frame's events to `input` and fits the canvas to the page.
  void poll(InputSystem& input) override;

  // Visible, and not held by the page (a phone turned sideways).
  bool focused() const;
  bool quit_requested() const { return false; }  // a page is closed by closing its tab

  // Called from the DOM handlers.
  void set_visible(bool visible);
  InputSystem* input() const { return input_; }
  float device_pixel_ratio() const { return ratio_; }

  static constexpr PointerKey kMouse = 1;

 private:
  void fit_canvas(InputSystem& input);

  InputSystem* input_ = nullptr;  // the system last polled
  float ratio_ = 1;
  bool visible_ = true;
};

}  // namespace engine
