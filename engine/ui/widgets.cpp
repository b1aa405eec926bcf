// The UI components of platform/ui.h: their fields for scenes and dumps, button
// clicks through the method tables, and the slider's parts.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

void Canvas::reflect(Reflector& r) { r.value("sort_order", sort_order); }

void RectTransform::reflect(Reflector& r) {
  r.value("anchor_min", anchor_min);
  r.value("anchor_max", anchor_max);
  r.value("pivot", pivot);
  r.value("anchored_position", anchored_position);
  r.value("size_delta", size_delta);
}

void Text::reflect(Reflector& r) {
  r.value("text", text_);
  r.value("font_size", font_size);
  r.value("color", color);
  r.value("align", align, {"Left", "Center", "Right"});
  r.value("outline", outline);
}

void Image::reflect(Reflector& r) {
  r.value("color", color);
  r.value("shape", shape, {"Solid", "Rounded", "Circle"});
  r.value("corner_radius", corner_radius);
  r.value("sprite", sprite);
}

void Button::reflect(Reflector& r) {
  r.value("interactable", interactable);
  r.value("pressed_tint", pressed_tint);
  r.value("on_click", on_click);
}

// Walks the object's components in order, so the bindings run at the Button's own place among the
// other click handlers. A component destroyed by an earlier handler comes back null from its
// handle and matches neither branch.
void Button::click() {
  // Handlers may change the object (or destroy it): work from handles taken now.
  std::vector<ComponentHandle> order;
  for (const auto& c : game_object().components()) order.push_back(c->handle());
  for (ComponentHandle h : order) {
    Component* c = h.get();
    if (c == this) {
      run_bindings();
    } else if (auto* handler = dynamic_cast<PointerClickHandler*>(c); handler && c->is_active_and_enabled()) {
      handler->on_pointer_click();
    }
  }
}

void Button::run_bindings() {
  // A handler may change the bindings: run a copy.
  std::vector<ButtonBinding> bindings = on_click;
  // Taken before any binding runs, because a bound method may destroy or rename this object while
  // later messages still need the path.
  std::string where = game_object().path();
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    const ButtonBinding& b = bindings[i];
    std::string detail =
        where + " on_click[" + std::to_string(i) + "] (" + b.component + "." + b.method + ")";
    // Target and component are looked up only when their turn comes, so each binding sees what the
    // earlier ones changed.
    GameObject* target = b.target.get();
    if (!target) platform_check_failed("button binding has no target object", detail.c_str());
    Component* c = target->get_component(b.component);
    if (!c) {
      detail += " on " + target->path();
      platform_check_failed("button binding's target lacks the component", detail.c_str());
    }
    if (!c->call_method(b.method)) {
      detail += " on " + target->path();
      platform_check_failed("button binding names a method the component does not bind", detail.c_str());
    }
  }
}

void Slider::reflect(Reflector& r) {
  r.value("min", min_value);
  r.value("max", max_value);
  // Reading a scene stores into value_ directly, past the clamp in set_value; start() then applies
  // it.
  r.value("value", value_);
  r.value("fill", fill);
  r.value("handle", handle);
  r.value("interactable", interactable);
}

void Slider::start() { set_value(value_); }

// The limits are plain fields that can change without a call, so the value is clamped again and
// the parts are moved every frame.
void Slider::late_update() { set_value(value_); }

void Slider::set_value(float v) {
  // max below min clamps to min, like an empty range.
  value_ = std::max(min_value, std::min(v, max_value));
  sync_parts();
}

float Slider::normalized_value() const {
  // Guards the division against an empty or reversed range; the negated test also catches a NaN
  // limit.
  if (!(max_value > min_value)) return 0;
  return std::clamp((value_ - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

// Places the parts through their anchors, leaving the pixels to the layout. With min 0, max 10 and
// value 4, t is 0.4: the fill spans the left 40% of its parent and the handle is anchored at 40%.
void Slider::sync_parts() {
  float t = normalized_value();
  if (GameObject* f = fill.get())
    if (auto* rt = f->get_component<RectTransform>()) {
      rt->anchor_min.x = 0;
      rt->anchor_max.x = t;
    }
  if (GameObject* h = handle.get())
    if (auto* rt = h->get_component<RectTransform>()) {
      // Equal anchors add no stretch, so the handle's width comes from its size_delta alone.
      rt->anchor_min.x = t;
      rt->anchor_max.x = t;
    }
}
