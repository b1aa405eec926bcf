/*
 * Multiplies each frame's small turn onto the right of the rotation, which keeps the axis local.
 */
#include "examples/demo/spinner.h"

#include "platform/scene.h"
#include "platform/time.h"

void Spinner::reflect(Reflector& r) {
  r.value("axis", axis);
  r.value("speed", speed);
}

void Spinner::update() {
  Transform& t = transform();
  t.set_local_rotation(t.local_rotation() * Quat::angle_axis(speed * game_time::delta_time(), axis));
}
