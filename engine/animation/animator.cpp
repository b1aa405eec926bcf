// The Animator component: loads its controller, runs its state machine each
// frame and moves the objects its clips drive. Model nodes are only posed on
// request (node_pose), by the renderer.

#include <cmath>
#include <optional>

#include "engine/animation/controller_library.h"
#include "engine/animation/state_machine.h"
#include "platform/animation.h"
#include "platform/scene.h"
#include "platform/time.h"

using engine::AnimStateMachine;
using engine::Pose;

namespace {

// An object that clips move ("." or "./Child"), and the offset they have given it.
struct ObjectTarget {
  std::string path;  // "" is the animator's own object
  ObjectRef object;
  Pose applied;             // the offset now in the object's transform
  Vec3 own_scale{1, 1, 1};  // the object's scale without the offset (kept while a factor is 0)
};

Transform* find_below(Transform& root, std::string_view path) {
  Transform* t = &root;
  while (t && !path.empty()) {
    std::size_t slash = path.find('/');
    t = t->find(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return t;
}

bool same(const Pose& a, const Pose& b) {
  return a.position == b.position && a.scale == b.scale && a.rotation == b.rotation;
}

// Replaces the offset the target has in `t` by `to`, keeping whatever else
// moved the object since.
void reapply(Transform& t, ObjectTarget& o, const Pose& to) {
  const Pose& from = o.applied;
  t.set_local_position(t.local_position() - from.position + to.position);
  Quat q = t.local_rotation() * from.rotation.inverse() * to.rotation;
  float l = std::sqrt(dot(q, q));
  t.set_local_rotation({q.x / l, q.y / l, q.z / l, q.w / l});
  // A factor of 0 hides the object's own scale: keep it from before.
  Vec3 s = t.local_scale();
  auto own = [](float current, float factor, float kept) {
    return std::fabs(factor) > 1e-6f ? current / factor : kept;
  };
  o.own_scale = {own(s.x, from.scale.x, o.own_scale.x), own(s.y, from.scale.y, o.own_scale.y),
                 own(s.z, from.scale.z, o.own_scale.z)};
  t.set_local_scale(scale(o.own_scale, to.scale));
  o.applied = to;
}

}  // namespace

struct Animator::State {
  std::string loaded_path;
  std::optional<AnimStateMachine> machine;
  std::vector<ObjectTarget> objects;
};

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::set_controller(std::string path) {
  // Give back the offsets of the old controller before it goes.
  if (state_)
    for (auto& o : state_->objects)
      if (GameObject* g = o.object.get()) reapply(g->transform(), o, Pose{});
  controller_ = std::move(path);
  state_ = std::make_unique<State>();
  state_->loaded_path = controller_;
  if (controller_.empty()) return;
  auto c = engine::load_controller(controller_);
  if (!c) return;
  state_->machine.emplace(c);
  for (const engine::AnimClip& clip : c->clips)
    for (const engine::NodeTracks& n : clip.nodes) {
      if (!n.is_object) continue;
      bool known = false;
      for (auto& o : state_->objects) known = known || o.path == n.object_path;
      if (!known) state_->objects.push_back({n.object_path, {}, {}, {1, 1, 1}});
    }
}

void Animator::reflect(Reflector& r) {
  r.value("controller", controller_);
  if (!state_ || state_->loaded_path != controller_) set_controller(controller_);
  std::string shown = current_state();
  r.value("state", shown);
  auto& m = state_->machine;
  if (m && shown != m->state_name())
    if (int i = m->controller().state_index(shown); i >= 0) m->enter(i);
  r.begin_record("parameters");
  if (m) {
    const auto& params = m->controller().parameters;
    for (std::size_t i = 0; i < params.size(); ++i) {
      bool v = m->value(i);
      r.value(params[i].name.c_str(), v);
      m->set_value(i, v);
    }
  }
  r.end_record();
}

void Animator::awake() {
  if (!state_ || state_->loaded_path != controller_) set_controller(controller_);
}

void Animator::update() {
  if (!state_ || !state_->machine) return;
  state_->machine->update(game_time::delta_time());
  for (auto& o : state_->objects) {
    GameObject* g = o.object.get();
    if (!g) {
      Transform* t = o.path.empty() ? &transform() : find_below(transform(), o.path);
      if (!t) continue;  // a target this object does not have is ignored
      g = &t->game_object();
      o.object = g;
    }
    Pose now = state_->machine->object_offset(o.path);
    if (same(now, o.applied)) continue;
    reapply(g->transform(), o, now);
  }
}

void Animator::set_bool(int id, bool value) {
  if (state_ && state_->machine) state_->machine->set_bool(id, value);
}

bool Animator::get_bool(int id) const { return state_ && state_->machine && state_->machine->get_bool(id); }

void Animator::set_trigger(int id) {
  if (state_ && state_->machine) state_->machine->set_trigger(id);
}

void Animator::reset_trigger(int id) {
  if (state_ && state_->machine) state_->machine->reset_trigger(id);
}

std::string Animator::current_state() const {
  return state_ && state_->machine ? state_->machine->state_name() : std::string();
}

bool Animator::node_pose(std::string_view node, Vec3* position, Quat* rotation, Vec3* scale) const {
  return state_ && state_->machine && state_->machine->node_pose(node, position, rotation, scale);
}
