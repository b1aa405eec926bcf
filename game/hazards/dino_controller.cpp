/*
 * Drives the creature through two states held in its rigid body: kinematic at home, dynamic during
 * a chase. Contact steps start and steer the chase, and SetDefaultPos ends it, called either by
 * the timer or by update during a game over.
 */
#include "game/hazards/dino_controller.h"

#include "game/hazards/look_rotation.h"
#include "game/pickups/super_boot.h"
#include "game/progression/game_controller.h"
#include "platform/scene.h"

void DinoController::reflect(Reflector& r) {
  r.value("reSpawnTime", reSpawnTime);
  r.value("speed", speed);
  r.value("closeDist", closeDist);
  r.value("forcePowY", forcePowY);
  r.value("_pos", _pos);
  r.value("_rot", _rot);
  r.value("_rb", _rb);
  r.method("SetDefaultPos", &DinoController::SetDefaultPos);
}

// Home is the pose the object has when it awakes, so it must be taken before a contact step can
// move the creature.
void DinoController::awake() {
  _pos = transform().position();
  _rot = transform().rotation();
}

void DinoController::start() { _rb = get_component<Rigidbody>(); }

void DinoController::update() {
  if (!GameController::IsGameOver) return;
  SetDefaultPos();
  // Drops the pending return, so that a timer from before the death does not break off a later
  // chase.
  cancel_invoke("SetDefaultPos");
}

void DinoController::SetDefaultPos() {
  transform().set_position(_pos);
  transform().set_rotation(_rot);
  if (_rb) _rb->set_kinematic(true);
}

void DinoController::on_trigger_stay(const Contact& other) {
  if (other.tag != "Player" || !other.object || SuperBoot::SuperBootIsActive) return;
  // Forces have no effect on a kinematic body, so this must come before the push.
  if (_rb && _rb->is_kinematic()) _rb->set_kinematic(false);
  Transform& self = transform();
  const Vec3 target = other.object->transform().position();
  const Vec3 d = target - self.position();
  // The offset is not normalized, so the push grows with distance: an offset of (3, 1, 4) at speed
  // 0.4 gives (1.2, 0, 1.6).
  if (_rb) _rb->add_force(Vec3{d.x, 0, d.z} * speed, ForceMode::Impulse);

  // Faces the character, then a quarter turn more about its own vertical axis
  // (the model's front is its side), nudged by the turn's own y component.
  self.set_rotation(look_rotation(d));
  const Quat faced = self.rotation();
  self.set_rotation(faced * Quat::angle_axis(90 + faced.y, Vec3::up()));

  if (distance(target, self.position()) < closeDist) {
    if (auto* body = other.object->get_component<Rigidbody>()) {
      // Clearing the vertical speed first makes each throw equally strong whether the character
      // was falling or rising; the z speed is kept.
      body->set_velocity({0, 0, body->velocity().z});
      body->add_force({0, forcePowY, 0}, ForceMode::Impulse);
    }
  }
  invoke("SetDefaultPos", reSpawnTime);
}
