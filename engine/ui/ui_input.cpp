#include "engine/ui/ui_input.h"

#include <algorithm>

#include "engine/core/world.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace engine {
namespace {

bool clickable(const Button* b) { return b && b->is_active() && b->interactable; }

void set_slider_from(Slider& s, const UiRect& r, float x) {
  float t = r.width > 0 ? std::clamp((x - r.x) / r.width, 0.0f, 1.0f) : 0;
  s.set_value(s.min_value + (s.max_value - s.min_value) * t);
}

// Where `o` is drawn in the layout (later is on top); -1 when it is not in it.
long layer_of(const std::vector<UiElement>& layout, const GameObject& o) {
  for (auto it = layout.rbegin(); it != layout.rend(); ++it)
    if (it->object == &o) return static_cast<long>(layout.rend() - it) - 1;
  return -1;
}

}  // namespace

Button* hit_button(const std::vector<UiElement>& layout, Vec2 point) {
  for (auto it = layout.rbegin(); it != layout.rend(); ++it) {
    if (!it->rect.contains(point)) continue;
    for (Button* b : it->object->get_components<Button>())
      if (clickable(b)) return b;
  }
  return nullptr;
}

Slider* hit_slider(const std::vector<UiElement>& layout, Vec2 point, UiRect* rect) {
  for (auto it = layout.rbegin(); it != layout.rend(); ++it) {
    if (!it->rect.contains(point)) continue;
    auto* s = it->object->get_component<Slider>();
    if (s && s->interactable && s->is_active_and_enabled()) {
      if (rect) *rect = it->rect;
      return s;
    }
  }
  return nullptr;
}

void UiInput::begin_frame(World& world) {
  // Behind a full-screen advert no button can be reached; a finger that was on
  // one is let go.
  if (world.suspended()) {
    release_all();
    return;
  }
  handle_touches(input::touches(), input::screen_width(), input::screen_height());
}

void UiInput::scene_unloading(World& world) {
  (void)world;
  release_all();
}

void UiInput::release_all() {
  for (ComponentHandle h : shown_pressed_)
    if (auto* b = dynamic_cast<Button*>(h.get())) b->set_pressed(false);
  shown_pressed_.clear();
  holds_.clear();
}

void UiInput::handle_touches(const std::vector<Touch>& touches, int width, int height) {
  if (touches.empty() && holds_.empty()) return;
  layout_ui(width, height, layout_);

  // A finger that left the list without an end (it should not) lets go.
  std::erase_if(holds_, [&](const Hold& h) {
    return std::none_of(touches.begin(), touches.end(),
                        [&](const Touch& t) { return t.finger_id == h.finger_id; });
  });

  std::vector<ComponentHandle> clicks;
  std::vector<ComponentHandle> pressed_now;
  for (const Touch& t : touches) {
    auto hold =
        std::find_if(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.finger_id == t.finger_id; });
    if (t.phase == TouchPhase::Began) {
      // A Began for a finger still held restarts it.
      if (hold != holds_.end()) holds_.erase(hold);
      Hold h;
      h.finger_id = t.finger_id;
      UiRect r;
      // The one drawn on top takes the finger: a slider on a panel that holds
      // back taps with a button of its own still moves.
      Button* b = hit_button(layout_, t.position);
      Slider* s = hit_slider(layout_, t.position, &r);
      if (b && s && layer_of(layout_, s->game_object()) > layer_of(layout_, b->game_object())) b = nullptr;
      if (b)
        h.button = handle_of(b);
      else if (s) {
        h.slider = handle_of(s);
        set_slider_from(*s, r, t.position.x);
      }
      if (h.button.slot || h.slider.slot) holds_.push_back(h);
      if (h.button.slot) pressed_now.push_back(h.button);
      continue;
    }
    if (hold == holds_.end()) continue;
    Button* held = dynamic_cast<Button*>(hold->button.get());
    if (auto* s = dynamic_cast<Slider*>(hold->slider.get())) {
      // The slider's rectangle now (it may have moved); a slider that went
      // inactive stops following.
      for (const UiElement& e : layout_)
        if (e.object == &s->game_object() && s->is_active_and_enabled())
          set_slider_from(*s, e.rect, t.position.x);
    }
    bool over = held && hit_button(layout_, t.position) == held;
    if (t.phase == TouchPhase::Ended) {
      if (over) clicks.push_back(hold->button);
      holds_.erase(hold);
    } else if (t.phase == TouchPhase::Canceled) {
      holds_.erase(hold);
    } else if (over) {
      pressed_now.push_back(hold->button);
    }
  }

  // The pressed look: exactly the buttons a finger is down on now.
  for (ComponentHandle h : shown_pressed_)
    if (std::find(pressed_now.begin(), pressed_now.end(), h) == pressed_now.end())
      if (auto* b = dynamic_cast<Button*>(h.get())) b->set_pressed(false);
  for (ComponentHandle h : pressed_now)
    if (auto* b = dynamic_cast<Button*>(h.get())) b->set_pressed(true);
  shown_pressed_ = std::move(pressed_now);

  // Clicks last, once the frame's touches are all read: a handler may change
  // the UI (hide a panel, destroy a button) and the next click sees that.
  for (ComponentHandle h : clicks) {
    auto* b = dynamic_cast<Button*>(h.get());
    if (clickable(b)) b->click();
  }
}

std::string click_object(GameObject* object) {
  if (!object) return "no such object";
  auto* b = object->get_component<Button>();
  if (!b) return object->path() + " has no Button";
  if (!object->active_in_hierarchy()) return object->path() + " is not active";
  if (!b->enabled()) return object->path() + " has its Button disabled";
  if (!b->interactable) return object->path() + " is not interactable";
  b->click();
  return {};
}

}  // namespace engine
