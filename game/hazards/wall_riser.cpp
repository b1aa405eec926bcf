/*
 * Handles a trigger entry in one pass: push the body, step the wall once, then schedule the return
 * by its registered name.
 */
#include "game/hazards/wall_riser.h"

#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"

void WallRiser::reflect(Reflector& r) {
  r.value("position", position);
  r.value("speed", speed);
  r.value("_startPos", _startPos);
  r.method("BackToStartPos", &WallRiser::BackToStartPos);
}

void WallRiser::start() { _startPos = transform().position(); }

void WallRiser::on_trigger_enter(const Contact& other) { Rise(other); }

void WallRiser::Rise(const Contact& other) {
  if (!other.object || !other.object->compare_tag("Player")) return;
  // The vector is scaled by speed again, so at 50 the impulse is 100 up and 5000 forward.
  if (auto* body = other.object->get_component<Rigidbody>())
    body->add_force(Vec3{0, 1, speed} * speed * 2, ForceMode::Impulse);
  Transform& t = transform();
  t.set_position(move_towards(t.position(), t.position() + position, speed * game_time::delta_time()));
  invoke("BackToStartPos", 2);
}

void WallRiser::BackToStartPos() { transform().set_position(_startPos + Vec3{0, 0.05f, 0}); }
