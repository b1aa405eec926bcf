#include "game/presentation/bird_manager.h"

#include <cmath>

#include "platform/scene.h"

void BirdManager::reflect(Reflector& r) { r.value("Birds", Birds); }

void BirdManager::update() { BirdRotate(); }

void BirdManager::BirdRotate() {
  const Quat turn = Quat::angle_axis(kTurnPerFrame, Vec3::up());
  for (const ObjectRef& ref : Birds) {
    GameObject* bird = ref.get();
    if (!bird) continue;
    Transform& t = bird->transform();
    Quat q = t.local_rotation() * turn;
    // Renormalised, so thousands of small turns do not drift off a unit rotation.
    const float l = std::sqrt(dot(q, q));
    t.set_local_rotation({q.x / l, q.y / l, q.z / l, q.w / l});
  }
}
