#pragma once
// Sandbox: copies a template on a named timer, `maxCount` times, `interval`
// seconds apart, each copy `step` further along from this object.

#include "platform/component.h"

class Spawner : public Component {
  GR_COMPONENT(Spawner)
 public:
  void reflect(Reflector& r) override;
  void start() override;
  // Bound as "Spawn": makes one copy and schedules the next. Timer phase.
  void Spawn();

  TemplateRef prefab;
  ObjectRef parent;    // where copies go (empty: the scene root)
  float interval = 1;  // seconds of game time between copies
  int maxCount = 3;
  Vec3 step{2, 0, 0};  // world units between copies
  int spawned = 0;
  ObjectRef lastSpawned;
};
