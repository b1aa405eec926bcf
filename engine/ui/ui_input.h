#pragma once
// Taps on the UI: buttons pressed and clicked by fingers (and the mouse, which
// is finger 0), sliders dragged, and the play script's `click`.
//
// Hit testing: the button under a point is the topmost (last drawn, see
// layout.h) whose object is active, whose Button is enabled and interactable,
// and whose rectangle contains the point (edges included). Other widgets do not
// block it.
//
// A tap: a finger goes down on a button (Began), the button shows pressed while
// that finger stays on it, and when the finger ends (Ended) on the same button,
// still active and interactable, the button's click() runs. Moving off the
// button and back keeps the tap; a Canceled touch or an end elsewhere is no
// click. The touch list itself is not changed: the game sees every tap as a
// touch too, as on a phone. A finger that goes down on no button but on an
// interactable Slider drags it: the value follows the finger's x across the
// slider's rectangle until the finger ends.
//
// While the world is suspended (an advert in front) taps reach no button.
//
// UiInput is a WorldSystem; register it after the InputSystem so its
// begin_frame (phase 1) reads this frame's touches. Clicks therefore run in
// phase 1, before start hooks and updates. Main thread only.

#include <string>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/ui/layout.h"
#include "platform/input.h"
#include "platform/ref.h"

class Button;
class Slider;

namespace engine {

class UiInput : public WorldSystem {
 public:
  // Phase 1: handle_touches(input::touches(), input::screen_width(), input::screen_height()).
  void begin_frame(World& world) override;
  // A scene change forgets every press (the buttons are gone).
  void scene_unloading(World& world) override;

  // One frame's touches for a screen of `width` x `height` pixels.
  void handle_touches(const std::vector<Touch>& touches, int width, int height);

 private:
  struct Hold {
    int finger_id = 0;
    ComponentHandle button;  // the button the finger went down on, or
    ComponentHandle slider;  // the slider it drags
  };
  void release_all();
  std::vector<Hold> holds_;
  std::vector<ComponentHandle> shown_pressed_;  // buttons this system marked pressed
  std::vector<UiElement> layout_;
};

// The button a tap at `point` (pixels, y up) would hit in `layout`, or nullptr.
Button* hit_button(const std::vector<UiElement>& layout, Vec2 point);
// The interactable, active slider under `point`, or nullptr.
Slider* hit_slider(const std::vector<UiElement>& layout, Vec2 point, UiRect* rect = nullptr);

// The play script's `click OBJECT`: runs click() of the Button on `object` now.
// Returns an empty string on success, else why not: no object, no Button on it,
// not active (object inactive or Button disabled), not interactable. Main
// thread, between frames or in any phase.
[[nodiscard]] std::string click_object(GameObject* object);

}  // namespace engine
