// scene:: and game_time:: on the current world.

#include "engine/core/world.h"
#include "platform/time.h"

using engine::current_world;

namespace scene {

// The second argument tells the world whether inactive objects count as matches; only
// find_including_inactive passes true.
GameObject* find(std::string_view name_or_path) { return current_world().find(name_or_path, false); }
GameObject* find_including_inactive(std::string_view name_or_path) {
  return current_world().find(name_or_path, true);
}

GameObject* find_with_tag(std::string_view tag) { return current_world().find_with_tag(tag, false); }

std::vector<GameObject*> find_all_with_tag(std::string_view tag) {
  return current_world().find_all_with_tag(tag, false);
}
std::vector<GameObject*> root_objects() { return current_world().roots(); }
Component* find_first_component(std::string_view type_name) {
  return current_world().find_first_component(type_name);
}

GameObject* instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, GameObject* parent) {
  GameObject* root = tmpl.root();
  // root() already fails the check for a path it cannot resolve, so null here means only that the
  // reference is empty.
  if (!root) platform_check_failed("instantiate of an empty template reference", "");
  engine::World::Placement at{position, rotation};
  return current_world().instantiate(*root, &at, parent);
}

GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
  engine::World::Placement at{position, rotation};
  return current_world().instantiate(original, &at, parent);
}

GameObject* instantiate(const TemplateRef& tmpl, GameObject* parent) {
  GameObject* root = tmpl.root();
  if (!root) platform_check_failed("instantiate of an empty template reference", "");
  // A null placement tells the world that the caller gave no pose, which differs from asking for a
  // pose at the origin.
  return current_world().instantiate(*root, nullptr, parent);
}

GameObject* create_object(std::string name, GameObject* parent) {
  return current_world().create_object(std::move(name), parent);
}

void destroy(GameObject* object) { current_world().destroy(object); }
void destroy(Component* component) { current_world().destroy(component); }
void destroy(GameObject* object, float seconds) { current_world().destroy_after(object, seconds); }
void dont_destroy_on_load(GameObject* object) { current_world().keep_alive(object); }
std::string active_scene_name() { return current_world().scene_name(); }

}  // namespace scene

namespace game_time {

namespace {
// Lets the getters below answer with a clock's default values while no world exists. It is const
// and shared, so the setters write to the current world's clock instead.
const engine::Clock kNoWorld{};
const engine::Clock& clock() {
  engine::World* w = engine::World::current();
  return w ? w->clock() : kNoWorld;
}
}  // namespace

float delta_time() { return clock().delta_time; }
float unscaled_delta_time() { return clock().unscaled_delta_time; }
float fixed_delta_time() { return engine::Clock::kFixedStep; }
float time() { return static_cast<float>(clock().time); }
int frame_count() { return clock().frame_count; }
int steps_before_in_frame() {
  // Inside a step this is one less than the clock's count: steps_last_frame at 3 gives 2. Outside
  // a step, or with a count of 0, it is 0, so the result is never negative.
  const engine::Clock& c = clock();
  return c.in_physics_step && c.steps_last_frame > 0 ? c.steps_last_frame - 1 : 0;
}
float time_scale() { return clock().time_scale; }
void set_time_scale(float scale) {
  // Written as a negated comparison because NaN fails every comparison; a plain scale < 0 would
  // let it through.
  if (!(scale >= 0)) scale = 0;  // negative and NaN stop time rather than run it backwards
  current_world().clock().time_scale = scale;
}
int target_frame_rate() { return clock().target_frame_rate; }
void set_target_frame_rate(int fps) { current_world().clock().target_frame_rate = fps; }

}  // namespace game_time
