/*
 * Turns objects by an angle scaled with the frame time, so the spin does not depend on frame rate.
 */
#include "game/hazards/wall_move_rotation.h"

#include "platform/scene.h"
#include "platform/time.h"

namespace {
constexpr float kDegreesPerSecond = 150;

// Multiplying on the right applies the turn about the object's own axis.
void turn_about_own(Transform& t, Vec3 axis, float degrees) {
  t.set_local_rotation(t.local_rotation() * Quat::angle_axis(degrees, axis));
}
}  // namespace

void WallMoveRotationX::update() {
  turn_about_own(transform(), Vec3::right(), -kDegreesPerSecond * game_time::delta_time());
}

void WallMoveRotationZ::update() {
  turn_about_own(transform(), Vec3::forward(), kDegreesPerSecond * game_time::delta_time());
}
