#include "game/hazards/fire_cubes.h"

#include "platform/scene.h"

namespace {
// Searches active children at any depth, but does not test `t` itself; the caller does that.
bool barrier_below(const Transform& t) {
  for (int i = 0; i < t.child_count(); ++i) {
    const GameObject& c = t.child(i)->game_object();
    if (!c.active_self()) continue;
    if (c.compare_tag("BarrierCube") || barrier_below(c.transform())) return true;
  }
  return false;
}
}  // namespace

void fireCubes::reflect(Reflector& r) {
  r.value("_startPos", _startPos);
  r.value("_rb", _rb);
  r.value("distance", distance);
  r.method("SetPassive", &fireCubes::SetPassive);
}

// The first activation: pools make projectiles inactive, so start waits for the first shot.
void fireCubes::start() {
  _startPos = transform().position();
  _rb = get_component<Rigidbody>();
}

// The drive is a continuous force, given in every physics step: added once a
// frame it counted twice in a step after a frame without one, and not at all in
// the second step of a long frame.
void fireCubes::fixed_update() {
  if (_rb) _rb->add_force({0, 0, -15});
}

void fireCubes::update() {
  if (transform().position().z < _startPos.z - distance) SetPassive();
}

void fireCubes::on_collision_enter(const Contact& other) {
  if (other.tag == "Player" || other.tag == "BarrierCube") SetPassive();
  if (other.object && (other.object->compare_tag("BarrierCube") || barrier_below(other.object->transform())))
    SetPassive();
}

void fireCubes::SetPassive() {
  game_object().set_active(false);
  // Taken back in the frame of its first shot, before its start hook ran.
  if (!_rb) _rb = get_component<Rigidbody>();
  if (_rb) {
    _rb->set_velocity({});
    _rb->set_kinematic(true);
  }
}
