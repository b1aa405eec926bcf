#pragma once
// The rotation that turns an object's forward axis (+z) toward `direction`,
// keeping its up axis as near the world's up as it can.

#include <cmath>

#include "platform/math.h"

inline Quat look_rotation(Vec3 direction) {
  const float flat = std::sqrt(direction.x * direction.x + direction.z * direction.z);
  if (flat < 1e-6f && std::fabs(direction.y) < 1e-6f) return Quat::identity();
  const float yaw = std::atan2(direction.x, direction.z) * kRadToDeg;
  const float pitch = -std::atan2(direction.y, flat) * kRadToDeg;
  return Quat::euler(pitch, yaw, 0);
}
