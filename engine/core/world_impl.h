#pragma once
// Private to engine/core: the tables behind engine::World.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
  uint64_t order = 0;  // creation order among the scene's components
  uint32_t generation = 0;
  bool live = false;
  bool runs = false;         // gets frame and step hooks: started, and on_enable delivered
  unsigned char skip = 0;    // hooks known to do nothing (EngineAccess::kEmpty* bits)
  unsigned char listed = 0;  // hooks whose list holds it (same bits)
};

// An entry of a frame or step hook's list: the component and its creation order,
// by which the list is sorted.
struct HookEntry {
  uint64_t order;
  ComponentHandle handle;
};

// The frame loop's place in the hook list it is walking, so a component that
// starts running during the pass is put where the walk will (or will not) reach it.
struct HookPass {
  int hook = -1;  // none
  size_t index = 0;
  size_t end = 0;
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
  std::vector<ObjectSlot> objects{1};  // slot 0 is the empty handle
  std::vector<uint32_t> free_objects;
  std::vector<ComponentSlot> components{1};
  std::vector<uint32_t> free_components;

  std::vector<ObjectRef> object_order;           // scene objects, creation order
  std::vector<ComponentHandle> component_order;  // components of scene objects, creation order
  // Per frame or step hook (update, fixed_update, late_update): the components
  // that run (started, active and enabled) in creation order, less those whose hook
  // is known to be the empty default. Those that stop running leave it lazily:
  // `hook_order_dirty` asks for a sweep before the next pass.
  std::vector<HookEntry> hook_order[3];
  bool hook_order_dirty[3] = {false, false, false};
  HookPass pass;
  uint64_t next_component_order = 1;
  std::vector<Transform*> roots;  // live scene roots, in order
  std::vector<Transform*> template_roots;
  std::vector<ComponentHandle> pending_start;
  // Whether a pending start may have become due since the frame loop last looked:
  // a component joined pending_start or went live unstarted. Most frames neither
  // happens, and the list (components of objects still inactive) is not walked.
  bool start_due = false;

  // Batch log: what open batches created, with marks per batch.
  std::vector<GameObject*> batch_objects;
  std::vector<Component*> batch_components;
  std::vector<size_t> batch_component_marks;

  std::vector<uint32_t> reclaim_objects;                    // destroyed object slots
  std::vector<std::unique_ptr<Component>> dead_components;  // destroyed alone

  std::vector<Timer> timers;
  std::vector<DelayedDestroy> delayed_destroys;
  uint64_t next_seq = 1;
  std::vector<RoutineEntry> routines;

  bool orders_dirty = false;  // destroyed entries to drop from the order lists

  // Scratch lists of destroy(), lent out and given back with their room: clearing
  // a level destroys hundreds of objects. A destroy from inside another one's hooks
  // finds them lent and makes its own.
  std::vector<GameObject*> spare_subtree;
  std::vector<Component*> spare_components;
  std::vector<ComponentHandle> spare_handles;  // commit_batch's, likewise
  // Reclaimed objects, renewed (EngineAccess::renew) for the next create_object.
  std::vector<std::unique_ptr<GameObject>> spare_objects;
};

// Takes a spare list (empty, keeping its room); give_back returns it.
template <class T>
std::vector<T> lend(std::vector<T>& spare) {
  std::vector<T> v;
  v.swap(spare);
  v.clear();
  return v;
}
template <class T>
void give_back(std::vector<T>& spare, std::vector<T>& v) {
  if (v.capacity() > spare.capacity()) spare.swap(v);
}

// World::create_object with the name given in two pieces (a copy's root: the
// original's name and "(Clone)"), so no joined string is made on the way.
GameObject* create_object_named(World& w, World::Impl& impl, std::string_view name, std::string_view suffix,
                                GameObject* parent);

// Puts a component that now runs into the hook lists it is missing from.
void enlist(World::Impl& impl, ComponentHandle handle);

// The frame loop reads `runs` from the slot table alone, so these two keep it in step
// with the component's own flags (and the hook lists with `runs`).
inline void set_runs(World::Impl& impl, Component& c, bool runs) {
  ComponentSlot& s = impl.components[c.handle().slot];
  s.runs = runs;
  if (runs) {
    if ((s.listed | s.skip) != 0b111) enlist(impl, c.handle());
  } else if (s.listed) {
    for (bool& dirty : impl.hook_order_dirty) dirty = true;
  }
}
inline void mark_live(World::Impl& impl, Component& c, bool live) {
  EngineAccess::live(c) = live;
  set_runs(impl, c, live && EngineAccess::started(c));
  if (live && !EngineAccess::started(c)) impl.start_due = true;
}
inline void mark_started(World::Impl& impl, Component& c) {
  EngineAccess::started(c) = true;
  set_runs(impl, c, EngineAccess::live(c));
}

// Process-wide, so handles from one world never match slots of another.
uint32_t next_generation();

}  // namespace engine
