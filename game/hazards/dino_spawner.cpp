/*
 * Gathers candidate nodes from the spawner's hierarchy, draws one and instantiates the first
 * template there; without a usable template it does nothing.
 */
#include "game/hazards/dino_spawner.h"

#include "platform/random.h"
#include "platform/scene.h"

namespace {
void active_descendants(Transform& t, std::vector<Transform*>& out) {
  for (int i = 0; i < t.child_count(); ++i) {
    Transform* c = t.child(i);
    // An inactive node is skipped together with everything below it.
    if (!c->game_object().active_self()) continue;
    out.push_back(c);
    active_descendants(*c, out);
  }
}
}  // namespace

void DinoSpawner::reflect(Reflector& r) {
  r.value("dinos", dinos);
  r.method("CreateDino", &DinoSpawner::CreateDino);
}

void DinoSpawner::start() { CreateDino(); }

void DinoSpawner::CreateDino() {
  if (dinos.empty() || !dinos.front()) return;
  std::vector<Transform*> nodes{&transform()};
  active_descendants(transform(), nodes);
  // The upper bound is exclusive: with three descendants the draw is 0 to 3, and the spawner's own
  // node keeps the list from being empty.
  Transform* at = nodes[static_cast<size_t>(rng::range_int(0, static_cast<int>(nodes.size())))];
  scene::instantiate(dinos.front(), at->position(), Quat::euler(0, -90, 0), &game_object());
}
