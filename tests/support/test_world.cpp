/*
 * Sets up a world on top of process-wide state: registered types, statics, random source and log.
 * The constructor resets that state before it creates the world, so tests start alike, and the
 * step functions then advance the world by frame_dt_.
 */
#include "support/test_world.h"

#include <cmath>

#include "engine/app/engine_types.h"
#include "engine/core/log_buffer.h"
#include "engine/core/random_source.h"
#include "examples/example_types.h"
#include "game/game_types.h"

void register_all_types(TypeRegistry& registry) {
  engine::register_engine_types(registry);
  register_game_types(registry);
  register_example_types(registry);
}

GameObject* CodeTemplates::template_root(std::string_view path, std::string& error) {
  auto it = roots.find(path);
  if (it == roots.end()) {
    error = "no such template";
    return nullptr;
  }
  return it->second;
}

TestWorld::TestWorld(float frame_dt) : log_echo_before_(engine::log_echo()), frame_dt_(frame_dt) {
  register_all_types(engine::types());
  engine::types().reset_statics();
  engine::seed_random(kSeed);
  engine::set_log_echo(false);
  engine::clear_log();
  world_ = std::make_unique<engine::World>();
  world_->set_template_source(&templates_);
  world_->set_scene_name("Test");
}

TestWorld::~TestWorld() {
  // Destroyed by hand while the log echo is still off, so teardown logging stays quiet too.
  world_.reset();
  engine::set_log_echo(log_echo_before_);
}

void TestWorld::step(int frames) {
  for (int i = 0; i < frames; ++i) world_->step_frame(frame_dt_);
}

// At 1/60 s per frame, 0.06 s gives ceil(3.5999) = 4 frames; the small subtraction stops rounding
// noise from adding a frame to exact multiples.
void TestWorld::step_seconds(float seconds) {
  // Counted in frames, not summed floats, so the count does not drift.
  int frames = frame_dt_ > 0 ? static_cast<int>(std::ceil(seconds / frame_dt_ - 1e-4f)) : 0;
  step(frames < 0 ? 0 : frames);
}

GameObject* TestWorld::add_template(const std::string& path, std::string root_name) {
  GameObject* root = world_->create_template_object(std::move(root_name));
  // Reusing a path replaces the root served there.
  templates_.roots[path] = root;
  return root;
}
