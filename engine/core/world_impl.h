#pragma once
// Private to engine/core: the tables behind engine::World.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_access.h"
#include "engine/core/world.h"

namespace engine {

struct ObjectSlot {
  std::unique_ptr<GameObject> object;
  uint32_t generation = 0;
  bool live = false;  // false once destroyed, before the memory is reclaimed
};

struct ComponentSlot {
  Component* component = nullptr;
  uint32_t generation = 0;
  bool live = false;
  bool runs = false;  // gets frame and step hooks: started, and on_enable delivered
  unsigned char skip = 0;  // hooks known to do nothing (EngineAccess::kEmpty* bits)
};

struct Timer {
  ComponentHandle owner;
  std::string method;
  double due = 0;
  uint64_t seq = 0;
};

struct DelayedDestroy {
  ObjectRef object;
  double due = 0;
  uint64_t seq = 0;
};

struct RoutineEntry {
  ComponentHandle owner;
  Routine::Handle handle;
  int resume_frame = 0;  // not before this frame
  double due = 0;        // and not before this game time
  bool running = false;  // inside resume(): destroyed by the resumer, not by a stop
  bool stopped = false;
};

struct World::Impl {
  std::vector<ObjectSlot> objects{1};        // slot 0 is the empty handle
  std::vector<uint32_t> free_objects;
  std::vector<ComponentSlot> components{1};
  std::vector<uint32_t> free_components;

  std::vector<ObjectRef> object_order;           // scene objects, creation order
  std::vector<ComponentHandle> component_order;  // components of scene objects, creation order
  // Per frame or step hook (update, fixed_update, late_update): component_order
  // less the components whose hook is known to be the empty default.
  std::vector<ComponentHandle> hook_order[3];
  bool hook_order_dirty[3] = {false, false, false};
  std::vector<Transform*> roots;                 // live scene roots, in order
  std::vector<Transform*> template_roots;
  std::vector<ComponentHandle> pending_start;

  // Batch log: what open batches created, with marks per batch.
  std::vector<GameObject*> batch_objects;
  std::vector<Component*> batch_components;
  std::vector<size_t> batch_component_marks;

  std::vector<uint32_t> reclaim_objects;                  // destroyed object slots
  std::vector<std::unique_ptr<Component>> dead_components;  // destroyed alone

  std::vector<Timer> timers;
  std::vector<DelayedDestroy> delayed_destroys;
  uint64_t next_seq = 1;
  std::vector<RoutineEntry> routines;

  bool orders_dirty = false;  // destroyed entries to drop from the order lists
};

// The frame loop reads `runs` from the slot table alone, so these two keep it in step
// with the component's own flags.
inline void mark_live(World::Impl& impl, Component& c, bool live) {
  EngineAccess::live(c) = live;
  impl.components[c.handle().slot].runs = live && EngineAccess::started(c);
}
inline void mark_started(World::Impl& impl, Component& c) {
  EngineAccess::started(c) = true;
  impl.components[c.handle().slot].runs = EngineAccess::live(c);
}

// Process-wide, so handles from one world never match slots of another.
uint32_t next_generation();

}  // namespace engine
