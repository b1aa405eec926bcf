/*
 * Moves the object by adding an offset, computed from a running phase, to the position saved in
 * start(). Nothing accumulates in the position itself, so the path does not drift.
 */
#include "examples/demo/demo_mover.h"

#include <cmath>

#include "platform/scene.h"
#include "platform/time.h"

void DemoMover::reflect(Reflector& r) {
  r.value("radius", radius);
  r.value("speed", speed);
  r.value("bob", bob);
  r.value("_centre", centre_);
  r.value("_phase", phase_);
}

void DemoMover::start() { centre_ = transform().local_position(); }

void DemoMover::update() {
  phase_ += speed * game_time::delta_time();
  // Z swings twice for each swing of x, which draws the eight; y bobs three times. At the default
  // speed a loop takes 2π / 1.2, about 5.2 seconds.
  Vec3 offset{std::sin(phase_) * radius, std::sin(phase_ * 3) * bob, std::sin(phase_ * 2) * radius * 0.5f};
  transform().set_local_position(centre_ + offset);
}
