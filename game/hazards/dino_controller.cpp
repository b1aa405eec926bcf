/*
 * Contact drives the chase and a timer ends it: on_trigger_stay frees the body, pushes it and
 * schedules SetDefaultPos, which restores the pose that awake recorded. The body's kinematic flag
 * is the shared state: set means waiting at home, clear means charging. UpdateWindUp reads it each
 * frame, so a wind-up ends in the first frame after the charge has begun.
 */
#include "game/hazards/dino_controller.h"

#include <algorithm>
#include <cmath>

#include "game/hazards/look_rotation.h"
#include "game/pickups/super_boot.h"
#include "game/player/player_controller.h"
#include "game/presentation/theme_controller.h"
#include "game/progression/game_controller.h"
#include "platform/animation.h"
#include "platform/audio.h"
#include "platform/scene.h"

void DinoController::reflect(Reflector& r) {
  r.value("reSpawnTime", reSpawnTime);
  r.value("speed", speed);
  r.value("closeDist", closeDist);
  r.value("forcePowY", forcePowY);
  r.value("_pos", _pos);
  r.value("_rot", _rot);
  r.value("_rb", _rb);
  r.value("windUpLead", windUpLead);
  r.value("windUpMark", windUpMark);
  r.value("_player", _player);
  r.value("_windUp", _windUp);
  r.method("SetDefaultPos", &DinoController::SetDefaultPos);
}

void DinoController::awake() {
  _pos = transform().position();
  _rot = transform().rotation();
}

void DinoController::start() {
  _rb = get_component<Rigidbody>();
  _player = scene::find_with_tag("Player");
  // Called directly, since UpdateWindUp acts on a change and _windUp is already false: a mark left
  // visible in the scene would stay visible.
  SetWindUp(false);
}

void DinoController::update() {
  UpdateWindUp();
  if (!GameController::IsGameOver) return;
  SetDefaultPos();
  // A timer left from before the death would otherwise pull the creature home in the middle of a
  // later chase.
  cancel_invoke("SetDefaultPos");
}

float DinoController::TriggerReach() const {
  // A sphere grows with the largest axis scale: radius 2 under scale (1, 3, 1) reaches 6. A box
  // counts half its longer horizontal side, and a sphere trigger is preferred to a box.
  const Vec3 s = transform().lossy_scale();
  const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  for (const SphereCollider* c : game_object().get_components<SphereCollider>())
    if (c->is_trigger()) return c->radius() * scale;
  for (const BoxCollider* c : game_object().get_components<BoxCollider>())
    if (c->is_trigger()) return std::max(c->size().x * std::fabs(s.x), c->size().z * std::fabs(s.z)) / 2;
  return 0;
}

void DinoController::UpdateWindUp() {
  // The charge starts when the character enters the trigger, a quarter of a
  // second before it reaches the lane: too late to see it coming. The wind-up
  // starts while the running character is still windUpLead seconds out.
  bool on = false;
  const auto* pc = _player ? _player->get_component<PlayerController>() : nullptr;
  const bool waiting = _rb && _rb->is_kinematic();
  if (pc && pc->enabled() && waiting && !GameController::IsGameOver && !SuperBoot::SuperBootIsActive) {
    // With a trigger reach of 5, a speed of 30 and a lead of 0.5, the wind-up starts within 20
    // units. A negative speed counts as 0, so it can't shrink the reach.
    const float reach = TriggerReach() + windUpLead * std::max(pc->PlayerSpeed, 0.0f);
    on = distance(_player->transform().position(), transform().position()) < reach;
  }
  // Acting on the change alone keeps the growl from restarting in every frame of the wind-up.
  if (on != _windUp) SetWindUp(on);
}

void DinoController::SetWindUp(bool on) {
  static const int windUp = animator_param_id("WindUp");
  _windUp = on;
  if (auto* animator = get_component<Animator>()) animator->set_bool(windUp, on);
  if (windUpMark) windUpMark->set_active(on);
  if (on && ThemeController::Control && ThemeController::ThemeFlag)
    if (auto* growl = get_component<AudioSource>()) growl->play();
}

void DinoController::SetDefaultPos() {
  transform().set_position(_pos);
  transform().set_rotation(_rot);
  if (_rb) _rb->set_kinematic(true);
}

void DinoController::on_trigger_stay(const Contact& other) {
  if (other.tag != "Player" || !other.object || SuperBoot::SuperBootIsActive) return;
  if (_rb && _rb->is_kinematic()) _rb->set_kinematic(false);
  Transform& self = transform();
  const Vec3 target = other.object->transform().position();
  const Vec3 d = target - self.position();
  // The offset is not normalised, so the push fades as the gap closes: 10 units away at speed 0.4
  // gives an impulse of 4. Height is left out.
  if (_rb) _rb->add_force(Vec3{d.x, 0, d.z} * speed, ForceMode::Impulse);

  // Faces the character, then a quarter turn more about its own vertical axis
  // (the model's front is its side), nudged by the turn's own y component.
  self.set_rotation(look_rotation(d));
  const Quat faced = self.rotation();
  self.set_rotation(faced * Quat::angle_axis(90 + faced.y, Vec3::up()));

  if (distance(target, self.position()) < closeDist) {
    if (auto* body = other.object->get_component<Rigidbody>()) {
      // Sideways and vertical speed are cleared first so that a fall or jump doesn't alter the
      // throw; the run along z goes on.
      body->set_velocity({0, 0, body->velocity().z});
      body->add_force({0, forcePowY, 0}, ForceMode::Impulse);
    }
  }
  invoke("SetDefaultPos", reSpawnTime);
}
