/*
 * Scatters copies of the first meteor template around the spawner once, at start, drawing the
 * count first and then a separate position for each copy.
 */
#include "game/hazards/meteor_shower_spawner.h"

#include "platform/random.h"
#include "platform/scene.h"

namespace {
// Whole numbers in [lo, hi), each bound first cut toward zero.
int whole_in(Vec2 range) { return rng::range_int(static_cast<int>(range.x), static_cast<int>(range.y)); }
}  // namespace

void MeteorShowerSpawner::reflect(Reflector& r) {
  r.value("Meteors", Meteors);
  r.count("maxCount", maxCount, kMaxCountLimit);
  r.value("xAround", xAround);
  r.value("yAround", yAround);
  r.value("zAround", zAround);
  r.method("CreateLineHead", &MeteorShowerSpawner::CreateLineHead);
}

void MeteorShowerSpawner::start() { CreateLineHead(); }

void MeteorShowerSpawner::CreateLineHead() {
  // The upper bound is exclusive: a maxCount of 20 gives 5 to 19 meteors.
  const int count = rng::range_int(5, maxCount);
  if (Meteors.empty() || !Meteors.front()) return;
  const float z = transform().position().z;
  for (int i = 0; i < count; ++i) {
    const int x = whole_in(xAround);
    const int y = whole_in(yAround);
    const int dz = whole_in(zAround);
    // Only z follows the spawner: at z 100 with the default range, meteors land on 95 to 104,
    // while x and y are used as drawn.
    scene::instantiate(Meteors.front(),
                       {static_cast<float>(x), static_cast<float>(y), z + static_cast<float>(dz)},
                       Quat::identity(), &game_object());
  }
}
