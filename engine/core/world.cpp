#include "engine/core/world.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/engine_access.h"
#include "engine/core/type_registry.h"
#include "engine/core/world_impl.h"

namespace engine {

namespace {

// Handles carry no world of their own: ObjectRef::get() and ComponentHandle::get() search this
// one, so a handle resolves only while its own world is current.
World* g_current = nullptr;

using EA = EngineAccess;

// Whether a component should be receiving frame hooks now (on_enable delivered).
bool should_be_live(Component& c) {
  // This is the wanted state. Callers compare it with the recorded live flag and send on_enable or
  // on_disable for the difference.
  GameObject* o = EA::object(c);
  return EA::awoken(c) && !EA::destroyed(c) && EA::enabled(c) && o && !o->destroyed() &&
         EA::active_in_hierarchy(*o) && !EA::is_template(*o);
}

// A parent is listed before its children, so destroy() runs its hooks from the root downwards.
void collect_subtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* c : EA::children(root.transform())) collect_subtree(c->game_object(), out);
}

// Keeps the order of the remaining siblings; a transform that is not in the list changes nothing.
void erase_one(std::vector<Transform*>& v, Transform* t) {
  auto it = std::find(v.begin(), v.end(), t);
  if (it != v.end()) v.erase(it);
}

// `o` and its components destroyed, their handles empty from now on; the
// object's slot waits to be reclaimed. The components also go to `gone`, when
// given.
void mark_destroyed(World::Impl& impl, GameObject& o, std::vector<Component*>* gone) {
  EA::set_destroyed(o);
  const uint32_t slot = EA::self(o).slot;
  impl.objects[slot].live = false;
  impl.reclaim_objects.push_back(slot);
  for (auto& c : EA::components(o)) {
    if (gone) gone->push_back(c.get());
    EA::set_destroyed(*c);
    impl.components[c->handle().slot].live = false;
  }
}

// A slot of `table` for a new entry: the last one freed, or a new one at its end.
template <class Slot>
uint32_t take_slot(std::vector<Slot>& table, std::vector<uint32_t>& free) {
  if (free.empty()) {
    table.emplace_back();
    return static_cast<uint32_t>(table.size() - 1);
  }
  const uint32_t slot = free.back();
  free.pop_back();
  return slot;
}

}  // namespace

// One counter serves the objects and components of all worlds, so a handle from one world does not
// match a slot in another until the 32-bit count has wrapped round.
uint32_t next_generation() {
  static uint32_t g = 0;
  if (++g == 0) ++g;  // 0 never names a live slot
  return g;
}

World* World::current() { return g_current; }
void World::make_current() { g_current = this; }

World& current_world() {
  if (!g_current) platform_check_failed("no running world", "create an engine::World first");
  return *g_current;
}

World::World() : impl_(std::make_unique<Impl>()) { g_current = this; }

World::~World() {
  // No hooks at teardown: routine frames go first (they may refer to objects),
  // then every object with its components.
  for (auto& r : impl_->routines)
    if (r.handle) r.handle.destroy();
  impl_->routines.clear();
  // Handles read empty before any destructor runs, so none can reach freed memory.
  for (auto& slot : impl_->objects) slot.live = false;
  for (auto& slot : impl_->components) slot.live = false;
  // Components destroyed on their own were moved off their objects into this list, so freeing the
  // objects below would not free them.
  impl_->dead_components.clear();
  for (auto& slot : impl_->objects) slot.object.reset();
  // Destroying a world that is no longer current leaves the current one alone. Destroying the
  // current one does not bring an earlier world back.
  if (g_current == this) g_current = nullptr;
}

// ---- Systems ------------------------------------------------------------------

void World::add_system(WorldSystem* system) {
  if (!system) platform_check_failed("add_system", "null system");
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
  // Emptied on each change to the list, so that the cache cannot go on holding a system that was
  // removed.
  system_cache_.clear();
}

void World::remove_system(WorldSystem* system) {
  auto it = std::find(systems_.begin(), systems_.end(), system);
  if (it != systems_.end()) systems_.erase(it);
  system_cache_.clear();
}

// ---- Handles ------------------------------------------------------------------

GameObject* World::resolve(ObjectRef ref) const {
  // Slot 0 means an empty reference. The bounds test matters for a handle from another world,
  // whose slot may lie past the end of this array.
  if (ref.slot == 0 || ref.slot >= impl_->objects.size()) return nullptr;
  const ObjectSlot& s = impl_->objects[ref.slot];
  // Both tests are needed. Destruction clears live while the old generation is still in the slot;
  // after reuse the slot is live again, but a reference with generation 7 no longer matches the 12
  // it was reissued with.
  return (s.live && s.generation == ref.generation) ? s.object.get() : nullptr;
}

Component* World::resolve(ComponentHandle h) const {
  if (h.slot == 0 || h.slot >= impl_->components.size()) return nullptr;
  const ComponentSlot& s = impl_->components[h.slot];
  return (s.live && s.generation == h.generation) ? s.component : nullptr;
}

}  // namespace engine

// The platform handles, here so that the look-up above is inlined into them.
GameObject* ObjectRef::get() const {
  if (slot == 0) return nullptr;
  engine::World* w = engine::g_current;
  return w ? w->resolve(*this) : nullptr;
}

GameObject* ObjectRef::checked() const {
  GameObject* o = get();
  // A nonzero slot shows that the reference was set at some time, which picks between the two
  // messages.
  if (!o) platform_check_failed("empty object reference", slot ? "the object was destroyed" : "never set");
  return o;
}

Component* ComponentHandle::get() const {
  if (slot == 0) return nullptr;
  engine::World* w = engine::g_current;
  return w ? w->resolve(*this) : nullptr;
}

namespace engine {

bool World::is_template(const GameObject& object) { return EA::is_template(object); }

bool World::kept_alive(const GameObject& object) const {
  // The flag counts at the root, where keep_alive() sets it, so a child follows whatever its
  // present root says.
  const Transform* t = &object.transform();
  while (EA::parent(const_cast<Transform&>(*t))) t = EA::parent(const_cast<Transform&>(*t));
  return EA::kept(const_cast<GameObject&>(t->game_object()));
}

size_t World::live_object_count() const {
  size_t n = 0;
  // The order list can still name destroyed objects, so each entry is resolved before it counts.
  // Templates are not in the list.
  for (ObjectRef r : impl_->object_order) n += resolve(r) != nullptr;
  return n;
}

size_t World::live_component_count() const {
  size_t n = 0;
  for (ComponentHandle h : impl_->component_order) n += resolve(h) != nullptr;
  return n;
}

// ---- Creation -------------------------------------------------------------------

namespace {

// `name` with `suffix` appended ("(Clone)" for a copy's root), written into the
// name's room of a renewed object.
GameObject* new_object(World& w, World::Impl& impl, std::string_view name, std::string_view suffix,
                       GameObject* parent, bool as_template) {
  const uint32_t slot = take_slot(impl.objects, impl.free_objects);
  ObjectSlot& s = impl.objects[slot];
  if (!impl.spare_objects.empty()) {
    s.object = std::move(impl.spare_objects.back());
    impl.spare_objects.pop_back();
  } else {
    s.object = EA::new_object();
  }
  s.generation = next_generation();
  s.live = true;
  GameObject* o = s.object.get();
  EA::set_world(*o, &w);
  ObjectRef self;
  self.slot = slot;
  self.generation = s.generation;
  EA::set_self(*o, self);
  EA::set_object(o->transform(), o);
  std::string& own_name = EA::name(*o);
  own_name.reserve(name.size() + suffix.size());
  own_name.assign(name).append(suffix);
  EA::is_template(*o) = as_template;
  EA::touch(o->transform());
  if (parent) {
    EA::parent(o->transform()) = &parent->transform();
    EA::children(parent->transform()).push_back(&o->transform());
    EA::active_in_hierarchy(*o) = EA::active_in_hierarchy(*parent);
  } else {
    (as_template ? impl.template_roots : impl.roots).push_back(&o->transform());
  }
  if (!as_template) {
    impl.object_order.push_back(self);
    if (w.in_batch()) impl.batch_objects.push_back(o);
  }
  return o;
}

}  // namespace

GameObject* create_object_named(World& w, World::Impl& impl, std::string_view name, std::string_view suffix,
                                GameObject* parent) {
  if (parent && parent->destroyed())
    platform_check_failed("create_object under a destroyed parent", parent->name().c_str());
  // A child takes its parent's kind, so a tree is wholly template or wholly scene. destroy() and
  // destroy_template() rely on this when they test the root alone.
  bool as_template = parent && EA::is_template(*parent);
  return new_object(w, impl, name, suffix, parent, as_template);
}

GameObject* World::create_object(std::string name, GameObject* parent) {
  return create_object_named(*this, *impl_, name, {}, parent);
}

GameObject* World::create_template_object(std::string name, GameObject* parent) {
  if (parent && !EA::is_template(*parent))
    platform_check_failed("create_template_object under a scene object", parent->name().c_str());
  return new_object(*this, *impl_, name, {}, parent, true);
}

Component* World::add_component(GameObject& object, std::string_view type_name) {
  std::unique_ptr<Component> c = types().make(type_name);
  if (!c) platform_check_failed("unknown component type", std::string(type_name).c_str());
  return add_component(object, std::move(c));
}

Component* World::add_component(GameObject& object, std::unique_ptr<Component> component) {
  if (!component) platform_check_failed("add_component", "null component");
  if (object.destroyed()) platform_check_failed("add_component on a destroyed object", object.name().c_str());
  if (EA::object(*component))
    platform_check_failed("add_component: already on an object", component->type_name());
  Impl& impl = *impl_;
  const uint32_t slot = take_slot(impl.components, impl.free_components);
  Component* c = component.get();
  ComponentSlot& s = impl.components[slot];
  s.component = c;
  s.order = impl.next_component_order++;
  s.generation = next_generation();
  s.live = true;
  s.skip = 0;
  s.listed = 0;
  EA::set_handle(*c, ComponentHandle{slot, s.generation});
  EA::set_object(*c, &object);
  EA::components(object).push_back(std::move(component));
  if (EA::is_template(object)) return c;
  impl.component_order.push_back(c->handle());
  if (in_batch()) {
    impl.batch_components.push_back(c);
    return c;
  }
  EA::awoken(*c) = true;
  impl.pending_start.push_back(c->handle());
  impl.start_due = true;
  c->awake();
  if (should_be_live(*c) && !EA::live(*c)) {
    mark_live(impl, *c, true);
    c->on_enable();
  }
  return c;
}

// ---- Batches --------------------------------------------------------------------

void World::begin_batch() {
  // Stores the present length of each log as a mark; entries past it belong to this batch or to
  // one nested in it.
  batches_.push_back(static_cast<int>(impl_->batch_objects.size()));
  impl_->batch_component_marks.push_back(impl_->batch_components.size());
}

void World::commit_batch() {
  if (batches_.empty()) platform_check_failed("commit_batch", "no open batch");
  batches_.pop_back();
  impl_->batch_component_marks.pop_back();
  if (!batches_.empty()) return;  // the outer batch takes it over

  std::vector<Component*> comps;
  // The logs are emptied before any hook runs, so a batch opened inside a hook starts from marks
  // of 0 and cannot pick up members of this one.
  comps.swap(impl_->batch_components);
  impl_->batch_objects.clear();
  std::vector<ComponentHandle> handles = lend(impl_->spare_handles);
  handles.reserve(comps.size());
  for (Component* c : comps) handles.push_back(c->handle());

  // Every awake first, then every on_enable. A hook may destroy later members of
  // the batch, so each is looked up again through its handle.
  for (ComponentHandle h : handles) {
    Component* c = resolve(h);
    if (!c || EA::awoken(*c)) continue;
    EA::awoken(*c) = true;
    impl_->pending_start.push_back(h);
    impl_->start_due = true;
    c->awake();
  }
  for (ComponentHandle h : handles) {
    Component* c = resolve(h);
    // An awake() in the loop above may have switched this component on through set_enabled(),
    // which sends on_enable() itself. The live test keeps the hook from arriving twice.
    if (c && should_be_live(*c) && !EA::live(*c)) {
      mark_live(*impl_, *c, true);
      c->on_enable();
    }
  }
  // The log's room goes back for the next batch (batches opened by the hooks above
  // were committed in them, so the log is empty again unless one is still open).
  if (impl_->batch_components.empty() && comps.capacity() > impl_->batch_components.capacity()) {
    comps.clear();
    comps.swap(impl_->batch_components);
  }
  give_back(impl_->spare_handles, handles);
}

void World::abort_batch() {
  if (batches_.empty()) platform_check_failed("abort_batch", "no open batch");
  Impl& impl = *impl_;
  size_t obj_mark = static_cast<size_t>(batches_.back());
  size_t comp_mark = impl.batch_component_marks.back();
  batches_.pop_back();
  impl.batch_component_marks.pop_back();

  // Copied out before the logs are cut back to the marks. With five objects logged and a mark of
  // 3, the last two are undone and the first three stay with the outer batch.
  std::vector<GameObject*> objs(impl.batch_objects.begin() + static_cast<long>(obj_mark),
                                impl.batch_objects.end());
  std::vector<Component*> comps(impl.batch_components.begin() + static_cast<long>(comp_mark),
                                impl.batch_components.end());
  impl.batch_objects.resize(obj_mark);
  impl.batch_components.resize(comp_mark);

  // Nothing here ever had a hook or was handed out beyond the builder: free it now.
  std::vector<GameObject*> doomed_set = objs;
  // Sorted by address so that doomed() can use a binary search. The unsorted objs keeps creation
  // order for the loops below.
  std::sort(doomed_set.begin(), doomed_set.end());
  auto doomed = [&](GameObject* o) { return std::binary_search(doomed_set.begin(), doomed_set.end(), o); };

  // Components added to objects that survive the abort.
  for (Component* c : comps) {
    GameObject* o = EA::object(*c);
    // A component on a doomed object is freed along with it further down; here only those on
    // surviving objects are taken off one by one.
    if (doomed(o)) continue;
    auto& list = EA::components(*o);
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == c) {
        ComponentSlot& s = impl.components[c->handle().slot];
        s = {};
        // The slot is read from the handle before list.erase() frees the component that holds it.
        impl.free_components.push_back(c->handle().slot);
        list.erase(it);
        break;
      }
    }
  }
  for (GameObject* o : objs) {
    Transform* p = EA::parent(o->transform());
    // Only links from survivors have to be cut. A doomed parent takes its child list with it, and
    // an object without a parent is removed from the scene roots.
    if (p && !doomed(&p->game_object())) erase_one(EA::children(*p), &o->transform());
    if (!p) erase_one(impl.roots, &o->transform());
  }
  for (GameObject* o : objs) {
    for (auto& c : EA::components(*o)) {
      impl.components[c->handle().slot] = {};
      impl.free_components.push_back(c->handle().slot);
    }
    uint32_t slot = EA::self(*o).slot;
    // The slots are marked dead in a pass of their own, so that a destructor run by the next loop
    // cannot resolve a reference to an object already freed.
    impl.objects[slot].live = false;
  }
  for (GameObject* o : objs) {
    uint32_t slot = EA::self(*o).slot;
    impl.objects[slot].object.reset();
    // next_generation() does not hand out 0, so no issued reference can match the slot while it is
    // free.
    impl.objects[slot].generation = 0;
    impl.free_objects.push_back(slot);
  }
  // The order lists still name the removed entries, and this flag records that.
  impl.orders_dirty = true;
}

// ---- Activity ---------------------------------------------------------------------

namespace {

// Sends at most one hook, for the difference between wanted and recorded state. The record changes
// before the hook, so a nested call from inside it sees the new state and does not repeat the
// hook.
void sync_live(World::Impl& impl, Component& c) {
  bool should = should_be_live(c);
  if (should && !EA::live(c)) {
    mark_live(impl, c, true);
    c.on_enable();
  } else if (!should && EA::live(c)) {
    mark_live(impl, c, false);
    c.on_disable();
  }
}

// Recomputes active-in-hierarchy below `o`; collects objects whose value changed.
void propagate_activity(GameObject& o, bool parent_active, std::vector<GameObject*>& changed) {
  // If a root is switched on and a child's own flag is off, the root is collected while the child
  // stays false, so the branch under that child is not entered.
  bool now = parent_active && o.active_self();
  if (now == EA::active_in_hierarchy(o)) return;  // then nothing below changes either
  EA::active_in_hierarchy(o) = now;
  changed.push_back(&o);
  for (Transform* c : EA::children(o.transform())) propagate_activity(c->game_object(), now, changed);
}

}  // namespace

// After `object`'s own flag or its parent changed: recompute activity below it, then
// deliver the hooks. Objects that went inactive lose their routines first.
void World::update_activity(GameObject& object) {
  Transform* p = EA::parent(object.transform());
  // A root has nothing above it to switch it off, so its own flag alone decides.
  bool parent_active = p ? EA::active_in_hierarchy(p->game_object()) : true;
  std::vector<GameObject*> changed;
  propagate_activity(object, parent_active, changed);
  if (changed.empty()) return;

  // Snapshot the components first: hooks may add, remove or destroy.
  std::vector<ComponentHandle> comps;
  for (GameObject* o : changed)
    for (auto& c : EA::components(*o)) comps.push_back(c->handle());
  // One test covers the whole list: nothing below an inactive object can be active, so if `object`
  // is now off, the others that changed went off too.
  if (!EA::active_in_hierarchy(object))
    for (ComponentHandle h : comps)
      if (Component* c = resolve(h)) stop_all_routines(*c);
  // sync_live() judges the state at the moment it is called, so if an earlier hook flipped the
  // activity back, this component gets no outdated hook.
  for (ComponentHandle h : comps)
    if (Component* c = resolve(h)) sync_live(*impl_, *c);
}

void World::set_active(GameObject& object, bool active) {
  if (object.destroyed() || object.active_self() == active) return;
  EA::active_self(object) = active;
  update_activity(object);
  // Back on show where it now stands, not blended from where it was put away.
  if (active) drawn_.forget(object.transform());
}

void World::set_enabled(Component& component, bool enabled) {
  if (EA::enabled(component) == enabled) return;
  EA::enabled(component) = enabled;
  // A component that is on no object yet just keeps the flag, and add_component() takes it into
  // account when it decides on on_enable().
  if (EA::object(component) && !EA::destroyed(component)) sync_live(*impl_, component);
}

void World::set_parent(Transform& child, Transform* parent, bool keep_world) {
  GameObject& o = child.game_object();
  if (o.destroyed()) platform_check_failed("set_parent of a destroyed object", o.name().c_str());
  if (parent && parent->game_object().destroyed())
    platform_check_failed("set_parent under a destroyed object", parent->game_object().name().c_str());
  if (parent && EA::is_template(parent->game_object()) != EA::is_template(o))
    platform_check_failed("set_parent between a template and the scene", o.name().c_str());
  for (Transform* a = parent; a; a = EA::parent(*a))
    if (a == &child) platform_check_failed("set_parent would make a loop", o.name().c_str());
  Transform* old = EA::parent(child);
  if (old == parent) return;
  drawn_.forget(child);  // its local values change meaning

  Vec3 wp = child.position();
  Quat wr = child.rotation();
  Vec3 ws = child.lossy_scale();

  auto& old_list = old ? EA::children(*old) : (EA::is_template(o) ? impl_->template_roots : impl_->roots);
  erase_one(old_list, &child);
  EA::parent(child) = parent;
  if (parent) {
    EA::children(*parent).push_back(&child);
  } else {
    (EA::is_template(o) ? impl_->template_roots : impl_->roots).push_back(&child);
  }
  if (!parent) EA::kept(o) = false;  // a new root starts out as an ordinary scene object

  if (keep_world) {
    Vec3 lp = wp, ls = ws;
    Quat lr = wr;
    if (parent) {
      Vec3 pp = parent->position(), pls = parent->lossy_scale();
      Quat pr = parent->rotation();
      Vec3 d = pr.inverse() * (wp - pp);
      auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
      lp = {div(d.x, pls.x), div(d.y, pls.y), div(d.z, pls.z)};
      lr = pr.inverse() * wr;
      ls = {div(ws.x, pls.x), div(ws.y, pls.y), div(ws.z, pls.z)};
    }
    EA::set_local_quiet(child, lp, lr, ls);
  }
  EA::touch(child);

  update_activity(o);  // activity may change with the new parent
}

// ---- Destruction ---------------------------------------------------------------------

void World::destroy(GameObject* object) {
  if (!object || object->destroyed()) return;
  if (EA::is_template(*object)) platform_check_failed("destroying a template object", object->name().c_str());
  Impl& impl = *impl_;
  std::vector<GameObject*> subtree = lend(impl.spare_subtree);
  collect_subtree(*object, subtree);

  // Gone for everyone at once: handles read empty, searches skip it.
  Transform* p = EA::parent(object->transform());
  erase_one(p ? EA::children(*p) : impl.roots, &object->transform());
  std::vector<Component*> comps = lend(impl.spare_components);
  for (GameObject* o : subtree) mark_destroyed(impl, *o, &comps);
  impl.orders_dirty = true;
  // Their routines stop. Most subtrees run none: one look over the routines for
  // one whose owner reads empty now (routines of components destroyed before were
  // stopped then) saves a look per component.
  if (std::any_of(impl.routines.begin(), impl.routines.end(),
                  [&](const RoutineEntry& r) { return r.handle && !r.stopped && !resolve(r.owner); }))
    for (Component* c : comps) stop_all_routines(*c);
  // Last hooks: every on_disable of the subtree, then every on_destroy. The memory
  // stays until the end of the frame.
  for (Component* c : comps) {
    if (EA::live(*c)) {
      mark_live(impl, *c, false);
      c->on_disable();
    }
  }
  for (Component* c : comps)
    if (EA::awoken(*c)) c->on_destroy();
  give_back(impl.spare_subtree, subtree);
  give_back(impl.spare_components, comps);
}

void World::destroy(Component* component) {
  if (!component || EA::destroyed(*component)) return;
  GameObject* o = EA::object(*component);
  if (!o) platform_check_failed("destroying a component that is on no object", component->type_name());
  // The destruction of the object already covers its components and their last hooks.
  if (o->destroyed()) return;
  Impl& impl = *impl_;
  // Marked before the hooks below, so destroying the same component again from on_disable() or
  // on_destroy() returns at the top.
  EA::set_destroyed(*component);
  impl.components[component->handle().slot].live = false;
  impl.orders_dirty = true;
  stop_all_routines(*component);
  // Off the object's list at once, so searches miss it; freed at the end of the frame.
  auto& list = EA::components(*o);
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == component) {
      // Ownership moves to dead_components, which keeps `component` valid for the two hooks after
      // this loop.
      impl.dead_components.push_back(std::move(*it));
      list.erase(it);
      break;
    }
  }
  if (EA::live(*component)) {
    mark_live(impl, *component, false);
    component->on_disable();
  }
  if (EA::awoken(*component)) component->on_destroy();
}

void World::destroy_after(GameObject* object, float seconds) {
  if (!object || object->destroyed()) return;
  // Holds a reference and not a pointer, so an object destroyed earlier by other means simply
  // reads empty when its time comes. At time 10 a delay of 2.5 is due at 12.5, and a negative
  // delay counts as 0.
  impl_->delayed_destroys.push_back(
      {object->ref(), clock_.time + std::max(0.0f, seconds), impl_->next_seq++});
}

void World::keep_alive(GameObject* object) {
  if (!object || object->destroyed()) return;
  // The mark goes on the root, since begin_scene_change() decides for whole trees by looking at
  // the roots.
  Transform* t = &object->transform();
  while (EA::parent(*t)) t = EA::parent(*t);
  EA::kept(t->game_object()) = true;
}

void World::destroy_template(GameObject* root) {
  if (!root) return;
  if (!EA::is_template(*root))
    platform_check_failed("destroy_template of a scene object", root->name().c_str());
  Impl& impl = *impl_;
  std::vector<GameObject*> subtree;
  collect_subtree(*root, subtree);
  Transform* p = EA::parent(root->transform());
  erase_one(p ? EA::children(*p) : impl.template_roots, &root->transform());
  for (GameObject* o : subtree) mark_destroyed(impl, *o, nullptr);
}

GameObject* World::template_root(std::string_view path, std::string& error) {
  if (!template_source_) {
    error = "no template source is set";
    return nullptr;
  }
  return template_source_->template_root(path, error);
}

// ---- Scenes -----------------------------------------------------------------------------

void World::begin_scene_change(std::string scene_name) {
  // Walks a copy, so a system may add or remove systems during the call. Systems are told first,
  // while the old scene's objects still exist.
  for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->scene_unloading(*this);
  // destroy() takes each root out of impl_->roots, so looping over that list directly would
  // invalidate the iteration.
  std::vector<Transform*> roots = impl_->roots;
  for (Transform* t : roots) {
    GameObject& o = t->game_object();
    // The hooks of an earlier root may have destroyed this one already; its memory is still there,
    // so the flag can be read.
    if (!o.destroyed() && !EA::kept(o)) destroy(&o);
  }
  // Assigned last, so scene_name_ still holds the old scene's name while the hooks above run.
  scene_name_ = std::move(scene_name);
}

void World::end_scene_change() {
  // A copy here too, so a system can take itself off the list in scene_loaded().
  for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->scene_loaded(*this);
}

}  // namespace engine
