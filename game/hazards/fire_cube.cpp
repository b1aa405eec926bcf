/*
 * Keeps two pools of projectiles and tells free from flying by the body's kinematic flag, with no
 * separate list. Fire clears the flag, and the projectile's own SetPassive sets it again after its
 * flight, a hit or a recall. Contact steps run the countdown to the next shot, while update
 * watches for a death or a put-back.
 */
#include "game/hazards/fire_cube.h"

#include "game/hazards/fire_cubes.h"
#include "game/player/player_controller.h"
#include "game/progression/game_controller.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {
bool idle(const ObjectRef& cube) {
  // A destroyed cube or one without a rigid body is never idle, so Fire can't pick it.
  if (!cube) return false;
  const auto* rb = cube->get_component<Rigidbody>();
  return rb && rb->is_kinematic();
}

ObjectRef make_idle(const TemplateRef& tmpl, Vec3 at) {
  // An empty reference still fills its slot in the pool; idle skips it later.
  if (!tmpl) return {};
  GameObject* cube = scene::instantiate(tmpl, at, Quat::identity());
  if (!cube) return {};
  if (auto* rb = cube->get_component<Rigidbody>()) rb->set_kinematic(true);
  cube->set_active(false);
  return cube->ref();
}
}  // namespace

void FireCube::reflect(Reflector& r) {
  r.value("fireBombCube", fireBombCube);
  r.value("fireNormalCube", fireNormalCube);
  r.value("_fireTime", _fireTime);
  r.value("_fireBombCubes", _fireBombCubes);
  r.value("_fireNormalCubes", _fireNormalCubes);
  r.value("_putBackSeen", _putBackSeen);
  r.method("Fire", [](Component& c) { static_cast<FireCube&>(c).Fire(); });
}

float FireCube::DrawFireTime() { return rng::range_float(MinTime, MaxTime) / 10; }

void FireCube::start() {
  const Vec3 at = transform().position() + Vec3{0, 0, -1};
  _fireBombCubes.clear();
  _fireNormalCubes.clear();
  for (int i = 0; i < kPoolSize; ++i) {
    _fireBombCubes.push_back(make_idle(fireBombCube, at));
    _fireNormalCubes.push_back(make_idle(fireNormalCube, at));
  }
  _fireTime = DrawFireTime();
  // Taking the present count keeps put-backs from before this emitter started from looking new in
  // its first update.
  _putBackSeen = PlayerController::PutBackCount;
}

void FireCube::update() {
  const bool putBack = _putBackSeen != PlayerController::PutBackCount;
  _putBackSeen = PlayerController::PutBackCount;
  if (GameController::IsGameOver || putBack) RecallProjectiles();
}

void FireCube::RecallProjectiles() {
  for (auto* pool : {&_fireBombCubes, &_fireNormalCubes})
    for (const ObjectRef& cube : *pool)
      if (cube && !idle(cube))
        if (auto* projectile = cube->get_component<fireCubes>()) projectile->SetPassive();
}

void FireCube::on_trigger_stay(const Contact& other) {
  if (other.tag != "Player" || !other.object || GameController::IsGameOver) return;
  // Only at a character in play: not on the start screen or the win screen.
  const auto* character = other.object->get_component<PlayerController>();
  if (character && !character->enabled()) return;
  if (other.object->transform().position().z > transform().position().z) return;  // passed
  // Time runs down in steps of contact alone, so leaving the trigger pauses the countdown.
  _fireTime -= game_time::delta_time();
  // An empty pool leaves the time below zero: the next step tries again.
  if (_fireTime < 0 && Fire()) _fireTime = DrawFireTime();
}

GameObject* FireCube::GetNotActiveCube() {
  // The draw is 0 to 9, and 8 or 9 means a bomb. If the drawn pool is used up there is no shot,
  // even when the other has idle cubes.
  const bool bomb = rng::range_int(0, 10) >= 8;
  for (const ObjectRef& cube : bomb ? _fireBombCubes : _fireNormalCubes)
    if (idle(cube)) return cube.get();
  return nullptr;
}

bool FireCube::Fire() {
  GameObject* cube = GetNotActiveCube();
  if (!cube) return false;
  // Placed before activation, because the projectile's start hook records its position at the
  // first shot and measures the flight from there.
  cube->transform().set_position(transform().position());
  cube->set_active(true);
  if (auto* rb = cube->get_component<Rigidbody>()) rb->set_kinematic(false);
  return true;
}

void FireCube::on_destroy() {
  // The pool stands at the scene root, outside the emitter.
  for (auto* pool : {&_fireBombCubes, &_fireNormalCubes})
    for (const ObjectRef& cube : *pool)
      if (cube) scene::destroy(cube.get());
}
