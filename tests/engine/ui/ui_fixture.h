#pragma once
// A world with a canvas, and helpers to build UI objects in code.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/assert_handler.h"
#include "engine/core/world.h"
#include "platform/ui.h"

namespace engine {

// A component whose bound method counts the clicks that reach it.
class ClickCounter : public Component {
  GR_COMPONENT(ClickCounter)
 public:
  void reflect(Reflector& r) override { r.method("Press", &ClickCounter::Press); }
  void Press() { ++presses; }
  int presses = 0;
};

class UiWorld : public ::testing::Test {
 protected:
  template <class T>
  T* add(GameObject* o) {
    return static_cast<T*>(world.add_component(*o, std::make_unique<T>()));
  }
  // A UI object under `parent` with a RectTransform set from the arguments.
  GameObject* rect(const std::string& name, GameObject* parent, Vec2 anchor_min, Vec2 anchor_max, Vec2 pivot,
                   Vec2 position, Vec2 size) {
    GameObject* o = world.create_object(name, parent);
    auto* rt = add<RectTransform>(o);
    rt->anchor_min = anchor_min;
    rt->anchor_max = anchor_max;
    rt->pivot = pivot;
    rt->anchored_position = position;
    rt->size_delta = size;
    return o;
  }
  GameObject* full(const std::string& name, GameObject* parent) {
    return rect(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
  }
  // A button under `parent` whose click counts on `counter`.
  Button* button(GameObject* o) {
    auto* b = add<Button>(o);
    b->on_click.push_back({counter_object->ref(), "ClickCounter", "Press"});
    return b;
  }
  GameObject* new_canvas(const std::string& name, int sort_order = 0) {
    GameObject* c = world.create_object(name);
    add<Canvas>(c)->sort_order = sort_order;
    return c;
  }

  ScopedThrowingChecks checks;
  World world;
  GameObject* counter_object = world.create_object("Counter");
  ClickCounter* counter = add<ClickCounter>(counter_object);
  GameObject* canvas = new_canvas("Canvas");
};

}  // namespace engine
