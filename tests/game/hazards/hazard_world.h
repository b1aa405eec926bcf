#pragma once
// A small physics world for the hazard components: objects built in code on
// real Bullet, one 0.02 s physics step per frame, game time from the world.
//
//   HazardWorld w;
//   Rigidbody* who = w.character({0, 0.5f, 0});   // tagged "Player", no gravity, no drag
//   w.step(10);

#include <gtest/gtest.h>

#include <string>

#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "support/field_access.h"
#include "support/physics_test_world.h"

namespace hazards_test {

class HazardWorld : public PhysicsTestWorld {
 public:
  // A dynamic unit cube tagged "Player", floating (no gravity, no drag) so that
  // the velocity a hazard gives it can be read exactly.
  Rigidbody* character(Vec3 at) {
    Rigidbody* rb = cube("Player", at);
    rb->game_object().set_tag("Player");
    rb->set_use_gravity(false);
    rb->set_drag(0);
    rb->set_freeze_rotation(true, true, true);
    return rb;
  }
  // Moves a body at once and stops it.
  static void teleport(Rigidbody* rb, Vec3 to) {
    rb->transform().set_position(to);
    rb->set_velocity({});
  }
  // A trigger box of `size` on a new object.
  GameObject* trigger(std::string name, Vec3 at, Vec3 size = {1, 1, 1}) {
    GameObject* o = object(std::move(name), at);
    box(o, size, true);
    return o;
  }
  float time() const { return game_time::time(); }
  // Frames until `done` is true, at most `frames`; false when it never was.
  template <class F>
  bool run_until(F done, int frames) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }
};

inline ::testing::AssertionResult near(Vec3 a, Vec3 b, float eps = 1e-3f) {
  if (distance(a, b) <= eps) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x
                                       << ", " << b.y << ", " << b.z << ")";
}

}  // namespace hazards_test
