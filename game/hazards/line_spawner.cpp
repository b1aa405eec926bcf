/*
 * Creates the head once from start, and does nothing if the list is empty or its first template is
 * unset.
 */
#include "game/hazards/line_spawner.h"

#include "platform/random.h"
#include "platform/scene.h"

void LineSpawner::reflect(Reflector& r) {
  r.value("lineHeads", lineHeads);
  r.method("CreateLineHead", &LineSpawner::CreateLineHead);
}

void LineSpawner::start() { CreateLineHead(); }

void LineSpawner::CreateLineHead() {
  if (lineHeads.empty() || !lineHeads.front()) return;
  const int x = rng::range_int(-2, 2);
  const int y = rng::range_int(0, 5);
  // Only z comes from the spawner; x and y are world coordinates, whatever its own are.
  const Vec3 at{static_cast<float>(x), static_cast<float>(y), transform().position().z};
  scene::instantiate(lineHeads.front(), at, Quat::identity(), &game_object());
}
