// Clear spots on the track: where a continue puts the character back (15
// units past the death point in the home lane, or further on where that spot
// is not safe) and where the super boot carries it through a wall.

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/player/player_controller.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace {

// The first solid collider met (anything but the character itself, and only
// those `counts` accepts when given) that crosses the box of the character's
// size centred on (x, y), `half` units each way, between z `from` and z `to`.
template <class Counts>
const RaycastHit* first_block(const GameObject& self, Vec3 centre, float half, float from, float to,
                              RaycastHit& hit, Counts counts) {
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
        if (physics::raycast(origin, direction, to - from, &hit) && hit.object != &self && counts(hit))
          return &hit;
      }
    }
  }
  return nullptr;
}

bool lane_blocked(const GameObject& self, Vec3 centre, float half, float from, float to) {
  RaycastHit hit;
  return first_block(self, centre, half, from, to, hit, [](const RaycastHit&) { return true; });
}

// The far face (largest world z) of a collider as it stands now, turned and
// scaled with its object.
float far_z(const Collider& c) {
  const Transform& t = c.game_object().transform();
  if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    const Vec3 h = box->size() * 0.5f;
    float far = -1e30f;
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
          far = std::max(far, t.transform_point(c.center() + Vec3{sx * h.x, sy * h.y, sz * h.z}).z);
    return far;
  }
  if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    const Vec3 s = t.lossy_scale();
    const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return t.transform_point(c.center()).z + sphere->radius() * scale;
  }
  return t.position().z;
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

bool PlayerController::PassableUnderBoot(const Contact& wall) {
  if (wall.tag == "BarrierCube") return true;
  // A "deathWall" that cannot be pushed aside (static or held kinematic, as a
  // creature waiting at home) is passed as a barrier is: the boosted
  // character must not stand in front of it for ever.
  if (wall.tag != "deathWall" || !wall.collider) return false;
  const Rigidbody* body = wall.collider->attached_rigidbody();
  return !body || body->is_kinematic();
}

void PlayerController::PassWallsUnderBoot() {
  // The physics can still hold a contact the boost has carried the character
  // out of and pull it back into the block (more so in long frames of several
  // steps), and a contact that goes on brings no new one: a wall that the
  // boosted character stands in, or right against, carries it on again.
  const Transform& t = transform();
  const Vec3 p = t.position();
  const float half = t.local_scale().z / 2;
  constexpr float touching = 0.15f;
  RaycastHit hit;
  const RaycastHit* wall =
      first_block(game_object(), p, half, p.z - half, p.z + half + touching, hit, [](const RaycastHit& h) {
        return PassableUnderBoot(Contact{h.collider, h.object, h.object->tag()});
      });
  if (wall) CarryThrough(Contact{wall->collider, wall->object, wall->object->tag()});
}

void PlayerController::CarryThrough(const Contact& wall) {
  // Three units on, and at least a unit clear of the block met: a deep or
  // turned block would otherwise hold the character inside it, and a contact
  // that goes on brings no new one. Where it comes out inside another block,
  // it goes on past that one too.
  constexpr float clearance = 1;
  Transform& t = transform();
  const Vec3 p = t.position();
  const float half = t.local_scale().z / 2;
  float z = p.z + 3;
  if (wall.collider) z = std::max(z, far_z(*wall.collider) + half + clearance);
  constexpr float step = 0.25f, reach = 30;
  for (const float first = z; z < first + reach; z += step)
    if (!lane_blocked(game_object(), p, half, z - half, z + half)) break;
  t.set_position({p.x, p.y, z});
  // The physics would keep the contact with the block left behind and pull the
  // character back onto it; holding the body for a moment makes it meet the
  // world afresh where it now stands. It keeps its speed.
  if (_rb && !_rb->is_kinematic()) {
    const Vec3 v = _rb->velocity();
    _rb->set_kinematic(true);
    _rb->set_kinematic(false);
    _rb->set_velocity(v);
  }
}
