#pragma once
// A headless world with every component type registered, for the renderer's
// component and gather tests.

#include <gtest/gtest.h>

#include "engine/core/random_source.h"
#include "engine/core/world.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "support/test_world.h"

namespace engine {

class RenderWorldTest : public ::testing::Test {
 protected:
  RenderWorldTest() {
    ::register_all_types(types());
    seed_random(1);
  }
  GameObject* object(const char* name, Vec3 position = {}, GameObject* parent = nullptr) {
    GameObject* o = world.create_object(name, parent);
    o->transform().set_local_position(position);
    return o;
  }
  template <class T>
  T* add(GameObject* o) {
    return o->add_component<T>();
  }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) world.step_frame(dt);
  }
  World world;
};

}  // namespace engine
