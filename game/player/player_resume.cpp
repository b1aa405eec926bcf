// Where a continue puts the character back on the track: 15 units past the
// death point in the home lane, or further on where that spot is not safe.

#include <utility>

#include "game/player/player_controller.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace {

// Whether a solid collider (anything but the character itself) crosses the
// home lane between z `from` and z `to`, in the box the character fills when
// it runs at full size: its centre at `centre` (x, y), `half` units each way.
bool lane_blocked(const GameObject& self, Vec3 centre, float half, float from, float to) {
  // A ray does not see a collider it starts inside: the stretch is swept both
  // ways, so a block around either end is met from the other. The rays run
  // along the edges and the middle of the box, the lowest a hair above the
  // floor the character stands on.
  const float edge = half - 0.01f, low = half - 0.04f;
  for (float dx : {-edge, 0.0f, edge}) {
    for (float dy : {-low, 0.0f, edge}) {
      const Vec3 near{centre.x + dx, centre.y + dy, from};
      const Vec3 far{centre.x + dx, centre.y + dy, to};
      for (auto [origin, direction] : {std::pair{near, Vec3{0, 0, 1}}, std::pair{far, Vec3{0, 0, -1}}}) {
        RaycastHit hit;
        if (physics::raycast(origin, direction, to - from, &hit) && hit.object != &self) return true;
      }
    }
  }
  return false;
}

}  // namespace

float PlayerController::ResumeZ(float from) const {
  // The character runs at full size in the home lane; it has to live for half a
  // second of running at the level's speed from where it is put down.
  constexpr float step = 0.5f;
  const float half = maxStretch / 2;
  const Vec3 centre{-0.5f, _startPos.y, 0};
  const float ahead = 0.5f * _playerSpeed;
  // Never past the level's end: the end wall finishes whatever reaches it.
  const float end = MC ? MC->transform().position().z : from + 1000;
  for (float z = from; z + half < end; z += step)
    if (!lane_blocked(game_object(), centre, half, z - half - step, z + half + ahead)) return z;
  return from;
}
