#pragma once
// The UI: a canvas in a 1080 x 1920 reference space scaled to the window, laid out
// by anchors and pivots, with texts, images, buttons and sliders.
//
// A button's click is bound in the scene to a component's method by name (the
// method must be in that type's method table). A tap on a button also reaches the
// touch list, as on a phone.

#include <string>
#include <vector>

#include "platform/component.h"

// The root of a UI tree: objects under it are laid out and drawn as UI.
class Canvas : public Component {
  GR_COMPONENT(Canvas)
 public:
  void reflect(Reflector& r) override;
  int sort_order = 0;
};

// Placement in the parent rectangle, in reference pixels (y up). Anchors are
// fractions of the parent (0,0 bottom left .. 1,1 top right); the pivot is a
// fraction of this rectangle; anchored_position is the pivot's offset from the
// anchor point; size_delta is the size beyond the anchors' span.
class RectTransform : public Component {
  GR_COMPONENT(RectTransform)
 public:
  void reflect(Reflector& r) override;
  Vec2 anchor_min{0.5f, 0.5f}, anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchored_position{};
  Vec2 size_delta{100, 100};
};

enum class TextAlign { Left, Center, Right };

class Text : public Component {
  GR_COMPONENT(Text)
 public:
  void reflect(Reflector& r) override;
  const std::string& text() const { return text_; }
  void set_text(std::string t) { text_ = std::move(t); }
  int font_size = 60;  // reference pixels
  Color color{1, 1, 1, 1};
  TextAlign align = TextAlign::Center;
  bool outline = false;  // a dark edge that keeps text readable on bright scenes

 private:
  std::string text_;
};

enum class ImageShape { Solid, Rounded, Circle };

class Image : public Component {
  GR_COMPONENT(Image)
 public:
  void reflect(Reflector& r) override;
  Color color{1, 1, 1, 1};
  ImageShape shape = ImageShape::Solid;
  float corner_radius = 24;  // reference pixels, for Rounded
  SpriteRef sprite;          // a picture of a model instead of a flat shape
  const SpriteRef& get_sprite() const { return sprite; }
  void set_sprite(SpriteRef s) { sprite = std::move(s); }
};

// A click binding: the component of `type` on `target`, and its method's name.
struct ButtonBinding {
  ObjectRef target;
  std::string component;
  std::string method;
  void reflect(Reflector& r) {
    r.value("target", target);
    r.value("component", component);
    r.value("method", method);
  }
};

// A component that wants to hear the taps on its object's Button (as an advert
// button does) derives from this as well as from Component. Button::click()
// calls on_pointer_click() of each such component on the button's object that
// is enabled on an active object, in component order, the Button's own bindings
// taking the Button's place in that order.
class PointerClickHandler {
 public:
  virtual ~PointerClickHandler() = default;
  virtual void on_pointer_click() = 0;
};

class Button : public Component {
  GR_COMPONENT(Button)
 public:
  void reflect(Reflector& r) override;
  bool interactable = true;
  Color pressed_tint{0.8f, 0.8f, 0.8f, 1};
  std::vector<ButtonBinding> on_click;
  // Active: the object is active in the tree and the component enabled.
  bool is_active() const { return is_active_and_enabled(); }
  // Runs the bindings in order and tells the object's PointerClickHandlers
  // (what a tap on the button does), whether or not the button is active or
  // interactable: taps and scripted clicks check that first. A binding whose target is empty, lacks the
  // component type, or whose type does not bind the method is a checked error (scene files are refused for it
  // at load; a binding set in code is caught here). Main thread, any phase.
  void click();
  // True while a finger that went down on this button is still down (its
  // pressed look: the renderer tints it by pressed_tint). Kept by the UI's touch
  // handling; not stored in scenes.
  bool pressed() const { return pressed_; }
  void set_pressed(bool p) { pressed_ = p; }

 private:
  void run_bindings();
  bool pressed_ = false;
};

// A horizontal bar from min_value (left) to max_value (right). The slider keeps
// its parts following the value, so the renderer only draws their rectangles:
// the fill's RectTransform spans anchors x 0 .. normalized_value(), the handle's
// anchors sit at x = normalized_value(). This happens at every set_value and
// again in late_update (after min_value or max_value were changed directly).
// An interactable slider follows a finger that went down on it.
class Slider : public Component {
  GR_COMPONENT(Slider)
 public:
  void reflect(Reflector& r) override;
  void start() override;
  void late_update() override;
  float min_value = 0, max_value = 1;
  float value() const { return value_; }
  void set_value(float v);  // clamped to [min_value, max_value]
  // (value - min) / (max - min) in [0, 1]; 0 when max <= min.
  float normalized_value() const;
  ObjectRef fill;    // an Image stretched to the value
  ObjectRef handle;  // placed at the value
  bool interactable = false;

 private:
  void sync_parts();
  float value_ = 0;
};
