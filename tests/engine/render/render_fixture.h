#pragma once
// A headless world with every component type registered, for the renderer's
// component and gather tests.

#include <gtest/gtest.h>

#include "engine/animation/animation_types.h"
#include "engine/audio/audio_types.h"
#include "engine/core/random_source.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_types.h"
#include "examples/example_types.h"
#include "game/game_types.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/scene.h"

namespace engine {

inline void register_all_types() {
  TypeRegistry& r = types();
  engine::register_render_types(r);
  engine::register_ui_types(r);
  engine::register_physics_types(r);
  engine::register_audio_types(r);
  engine::register_animation_types(r);
  ::register_game_types(r);
  ::register_example_types(r);
}

class RenderWorldTest : public ::testing::Test {
 protected:
  RenderWorldTest() {
    register_all_types();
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
