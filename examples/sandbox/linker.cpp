/*
 * Counts updates and turns the object about the vertical axis at a speed that does not depend on
 * the frame rate.
 */
#include "examples/sandbox/linker.h"

#include "platform/scene.h"
#include "platform/time.h"

void Linker::reflect(Reflector& r) {
  r.value("tip", tip);
  r.value("tipBlinker", tipBlinker);
  r.value("spinSpeed", spinSpeed);
  r.value("frames", frames);
}

void Linker::update() {
  ++frames;
  Transform& t = transform();
  // At 90 degrees per second a frame of 0.02 seconds adds 1.8 degrees.
  t.set_local_rotation(Quat::angle_axis(spinSpeed * game_time::delta_time(), Vec3::up()) *
                       t.local_rotation());
}
