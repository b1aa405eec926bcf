/*
 * Turns the rigid body's state into one animator bool each frame; a missing or kinematic body
 * counts as idle.
 */
#include "game/hazards/dino_walk_animation.h"

#include "platform/animation.h"
#include "platform/physics.h"
#include "platform/scene.h"

void DinoWalkAnimation::reflect(Reflector& r) { r.value("walkSpeed", walkSpeed); }

void DinoWalkAnimation::update() {
  static const int walk = animator_param_id("Walk");
  auto* animator = get_component<Animator>();
  if (!animator) return;
  const auto* body = get_component<Rigidbody>();
  bool moving = false;
  if (body && !body->is_kinematic()) {
    const Vec3 v = body->velocity();
    // Compares squares to spare a root: at walkSpeed 0.5 the limit is 0.25. Falling speed does not
    // count.
    moving = v.x * v.x + v.z * v.z > walkSpeed * walkSpeed;
  }
  animator->set_bool(walk, moving);
}
