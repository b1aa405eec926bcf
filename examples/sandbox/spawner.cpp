/*
 * Runs a chain of single timers: start schedules the first copy and each Spawn schedules the next,
 * until spawned reaches maxCount.
 */
#include "examples/sandbox/spawner.h"

#include "platform/scene.h"

void Spawner::reflect(Reflector& r) {
  r.value("prefab", prefab);
  r.value("parent", parent);
  r.value("interval", interval);
  r.value("maxCount", maxCount);
  r.value("step", step);
  r.value("spawned", spawned);
  r.value("lastSpawned", lastSpawned);
  r.method("Spawn", &Spawner::Spawn);
}

void Spawner::start() {
  if (spawned < maxCount) invoke("Spawn", interval);
}

void Spawner::Spawn() {
  // Uses the count before it is raised: with step (2, 0, 0) three copies land 0, 2 and 4 units
  // away.
  Vec3 at = transform().position() + step * static_cast<float>(spawned);
  GameObject* copy = scene::instantiate(prefab, at, transform().rotation(), parent.get());
  lastSpawned = copy;
  ++spawned;
  if (spawned < maxCount) invoke("Spawn", interval);
}
