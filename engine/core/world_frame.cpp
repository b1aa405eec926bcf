// The frame loop, named timers and routines.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine_access.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"
#include "engine/core/world_impl.h"

namespace engine {

namespace {

using EA = EngineAccess;

// Game time is summed from float frame times; a timer due at 1.0 s must fire in the
// frame that reaches 1.0 even when the sum lands a hair below it.
constexpr double kTimeEpsilon = 1e-6;

// One frame or step hook over every running component in creation order.
// Components added during the pass wait for the next one; one that starts running
// during the pass is called in it when the walk has not yet passed its place. A
// hook that turns out to be the base class's empty default is not called on that
// component again: it leaves the hook's list before the next pass.
template <class Hook>
void each_component(World::Impl& impl, int hook_index, Hook hook) {
  const unsigned char bit = static_cast<unsigned char>(1u << hook_index);
  std::vector<HookEntry>& order = impl.hook_order[hook_index];
  if (impl.hook_order_dirty[hook_index]) {
    impl.hook_order_dirty[hook_index] = false;
    std::erase_if(order, [&](const HookEntry& e) {
      ComponentSlot& s = impl.components[e.handle.slot];
      if (s.generation != e.handle.generation) return true;
      if (s.runs && !(s.skip & bit)) return false;
      s.listed &= static_cast<unsigned char>(~bit);
      return true;
    });
  }
  HookPass& pass = impl.pass;
  pass = {hook_index, 0, order.size()};
  struct EndPass {
    HookPass& pass;
    ~EndPass() { pass.hook = -1; }
  } end_pass{pass};
  for (; pass.index < pass.end; ++pass.index) {
    ComponentHandle h = order[pass.index].handle;
    const ComponentSlot& s = impl.components[h.slot];
    if (!s.runs || !s.live || s.generation != h.generation || (s.skip & bit)) continue;
    Component& c = *s.component;
    hook(c);
    // The hook may have added components (the table may have moved), destroyed
    // this one (its memory lives until the end of the frame) or made others run
    // (the list may have grown around this place).
    if (EA::empty_hooks(c) & bit) {
      impl.components[h.slot].skip |= bit;
      impl.hook_order_dirty[hook_index] = true;
    }
  }
}

// The hooks' places in World::Impl::hook_order, matching the EngineAccess::kEmpty* bits.
constexpr int kUpdateHook = 0, kFixedUpdateHook = 1, kLateUpdateHook = 2;
static_assert(EA::kEmptyUpdate == 1 << kUpdateHook && EA::kEmptyFixedUpdate == 1 << kFixedUpdateHook &&
              EA::kEmptyLateUpdate == 1 << kLateUpdateHook);

}  // namespace

void enlist(World::Impl& impl, ComponentHandle handle) {
  ComponentSlot& s = impl.components[handle.slot];
  for (int k = 0; k < 3; ++k) {
    const unsigned char bit = static_cast<unsigned char>(1u << k);
    if ((s.listed | s.skip) & bit) continue;
    s.listed |= bit;
    std::vector<HookEntry>& order = impl.hook_order[k];
    // Mostly the newest component (a level's objects start in creation order).
    auto at = !order.empty() && order.back().order < s.order
                  ? order.end()
                  : std::lower_bound(order.begin(), order.end(), s.order,
                                     [](const HookEntry& e, uint64_t o) { return e.order < o; });
    const size_t place = static_cast<size_t>(at - order.begin());
    order.insert(at, HookEntry{s.order, handle});
    HookPass& pass = impl.pass;
    if (pass.hook != k) continue;
    // It existed when the pass began: the walk reaches it unless it has passed its place.
    if (place <= pass.index) ++pass.index;
    ++pass.end;
  }
}

// ---- Frame ------------------------------------------------------------------------

// Each system in turn, from a copy of the list made into room kept for it: a
// system added or removed by a phase joins or leaves from the next phase on.
// Phases do not nest (step_frame is not re-entered), so one copy serves all.
template <class Fn>
void World::for_each_system(Fn&& fn) {
  phase_systems_.assign(systems_.begin(), systems_.end());
  for (WorldSystem* s : phase_systems_) fn(*s);
}

// Start hooks, for components awake and active by now. Those that are not yet
// active and enabled wait for a later frame; those created by a start wait too.
// A waiting component can only become startable by going live, which marks the
// list due again.
void World::run_start_hooks() {
  Impl& impl = *impl_;
  if (!impl.start_due) return;
  impl.start_due = false;
  std::vector<ComponentHandle> pending;
  pending.swap(impl.pending_start);
  std::vector<ComponentHandle> keep;
  for (ComponentHandle h : pending) {
    Component* c = resolve(h);
    if (!c || EA::started(*c)) continue;
    if (EA::live(*c) && c->is_active_and_enabled()) {
      mark_started(impl, *c);
      c->start();
    } else {
      keep.push_back(h);
    }
  }
  keep.insert(keep.end(), impl.pending_start.begin(), impl.pending_start.end());
  // The larger room stays with the list: the next level's build fills it again.
  if (pending.capacity() > keep.capacity()) {
    pending.assign(keep.begin(), keep.end());
    impl.pending_start.swap(pending);
  } else {
    impl.pending_start.swap(keep);
  }
}

// Physics steps. Time beyond the step cap is dropped: the simulation slows down
// instead of spiralling after a long frame. What is drawn blends the last two
// steps by the time left over.
void World::run_physics_steps() {
  Impl& impl = *impl_;
  clock_.accumulator += clock_.delta_time;
  clock_.steps_last_frame = 0;
  if (clock_.time_scale <= 0) return;
  const float frame_dt = clock_.delta_time;
  while (clock_.accumulator + kTimeEpsilon >= Clock::kFixedStep &&
         clock_.steps_last_frame < Clock::kMaxStepsPerFrame) {
    clock_.accumulator -= Clock::kFixedStep;
    clock_.fixed_time += Clock::kFixedStep;
    clock_.steps_last_frame += 1;
    clock_.delta_time = Clock::kFixedStep;
    clock_.in_physics_step = true;
    {
      DrawnMotion::StepRecording recording(drawn_);
      each_component(impl, kFixedUpdateHook, [](Component& c) { c.fixed_update(); });
      for_each_system([this](WorldSystem& s) { s.physics_step(*this, Clock::kFixedStep); });
    }
    clock_.in_physics_step = false;
    clock_.delta_time = frame_dt;
  }
  if (clock_.accumulator >= Clock::kFixedStep)
    clock_.accumulator = std::fmod(clock_.accumulator, double(Clock::kFixedStep));
  if (clock_.accumulator < 0) clock_.accumulator = 0;
  drawn_.set_blend(std::clamp(static_cast<float>(clock_.accumulator / Clock::kFixedStep), 0.0f, 1.0f));
}

void World::step_frame(float real_dt) {
  if (in_frame_) platform_check_failed("step_frame", "called from inside a frame");
  if (!std::isfinite(real_dt) || real_dt < 0) real_dt = 0;
  in_frame_ = true;
  Impl& impl = *impl_;

  for_each_system([this](WorldSystem& s) { s.begin_frame(*this); });

  clock_.unscaled_delta_time = std::min(real_dt, Clock::kMaxFrameTime);
  if (suspended_) {
    if (renders_) for_each_system([this](WorldSystem& s) { s.render(*this); });
    in_frame_ = false;
    return;
  }
  clock_.delta_time = clock_.unscaled_delta_time * clock_.time_scale;
  clock_.time += clock_.delta_time;
  clock_.frame_count += 1;

  run_start_hooks();
  run_physics_steps();
  each_component(impl, kUpdateHook, [](Component& c) { c.update(); });
  run_due_timers();
  resume_routines();
  each_component(impl, kLateUpdateHook, [](Component& c) { c.late_update(); });
  drawn_.advance(clock_.delta_time);

  for_each_system([this](WorldSystem& s) { s.late_frame(*this); });
  reclaim();
  for_each_system([this](WorldSystem& s) { s.end_frame(*this); });
  if (renders_) for_each_system([this](WorldSystem& s) { s.render(*this); });
  in_frame_ = false;
}

void World::reclaim() {
  Impl& impl = *impl_;
  std::vector<uint32_t> slots;
  slots.swap(impl.reclaim_objects);
  // A slot freed early (an aborted batch) may already hold a new, live object.
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  std::erase_if(slots, [&](uint32_t slot) { return !impl.objects[slot].object || impl.objects[slot].live; });
  for (uint32_t slot : slots) {
    ObjectSlot& s = impl.objects[slot];
    for (auto& c : EA::components(*s.object)) {
      impl.components[c->handle().slot] = {};
      impl.free_components.push_back(c->handle().slot);
    }
  }
  for (auto& c : impl.dead_components) {
    impl.components[c->handle().slot] = {};
    impl.free_components.push_back(c->handle().slot);
  }
  // Free memory only after every slot is cleared: destructors may not look back in.
  std::vector<std::unique_ptr<GameObject>> doomed;
  for (uint32_t slot : slots) {
    ObjectSlot& s = impl.objects[slot];
    doomed.push_back(std::move(s.object));
    s = {};
    impl.free_objects.push_back(slot);
  }
  std::vector<std::unique_ptr<Component>> dead;
  dead.swap(impl.dead_components);
  dead.clear();
  // Components in the order the objects' own destruction would have run them; the
  // objects themselves are renewed for the next ones created.
  for (auto& o : doomed) EA::components(*o).clear();
  for (auto& o : doomed) {
    EA::renew(*o);
    impl.spare_objects.push_back(std::move(o));
  }
  doomed.clear();
  // The lists' room goes back, so the next level's clearing does not grow them
  // again from nothing (unless a destructor above started new ones).
  slots.clear();
  if (impl.reclaim_objects.empty()) impl.reclaim_objects.swap(slots);
  if (impl.dead_components.empty()) impl.dead_components.swap(dead);

  if (impl.orders_dirty) {
    impl.orders_dirty = false;
    std::erase_if(impl.object_order, [this](ObjectRef r) { return resolve(r) == nullptr; });
    std::erase_if(impl.component_order, [this](ComponentHandle h) { return resolve(h) == nullptr; });
    for (auto& order : impl.hook_order)
      std::erase_if(order, [this](const HookEntry& e) { return resolve(e.handle) == nullptr; });
    std::erase_if(impl.pending_start, [this](ComponentHandle h) { return resolve(h) == nullptr; });
    std::erase_if(impl.timers, [this](const Timer& t) { return resolve(t.owner) == nullptr; });
    std::erase_if(impl.delayed_destroys,
                  [this](const DelayedDestroy& d) { return resolve(d.object) == nullptr; });
  }
  std::erase_if(impl.routines, [](const RoutineEntry& r) { return !r.handle; });
}

// ---- Timers ------------------------------------------------------------------------------

void World::invoke(Component& component, std::string_view method, float seconds) {
  if (EA::destroyed(component)) return;
  if (!types().methods(component).find(method))
    platform_check_failed("invoke of a method the type does not bind",
                          (std::string(component.type_name()) + "." + std::string(method)).c_str());
  double delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0;
  impl_->timers.push_back({component.handle(), std::string(method), clock_.time + delay, impl_->next_seq++});
}

void World::cancel_invoke(Component& component, std::string_view method) {
  ComponentHandle h = component.handle();
  std::erase_if(impl_->timers, [&](const Timer& t) { return t.owner == h && t.method == method; });
}

void World::cancel_all_invokes(Component& component) {
  ComponentHandle h = component.handle();
  std::erase_if(impl_->timers, [&](const Timer& t) { return t.owner == h; });
}

bool World::is_invoking(const Component& component, std::string_view method) const {
  ComponentHandle h = component.handle();
  for (const Timer& t : impl_->timers)
    if (t.owner == h && t.method == method) return true;
  return false;
}

size_t World::pending_timer_count() const { return impl_->timers.size(); }

void World::run_due_timers() {
  Impl& impl = *impl_;
  const double now = clock_.time + kTimeEpsilon;
  struct Due {
    double due;
    uint64_t seq;
    bool destroy;
  };
  std::vector<Due> due;
  for (const Timer& t : impl.timers)
    if (t.due <= now) due.push_back({t.due, t.seq, false});
  for (const DelayedDestroy& d : impl.delayed_destroys)
    if (d.due <= now) due.push_back({d.due, d.seq, true});
  if (due.empty()) return;
  std::sort(due.begin(), due.end(),
            [](const Due& a, const Due& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });

  // Each due run is looked up again: an earlier one may have cancelled it.
  for (const Due& d : due) {
    if (d.destroy) {
      auto it = std::find_if(impl.delayed_destroys.begin(), impl.delayed_destroys.end(),
                             [&](const DelayedDestroy& x) { return x.seq == d.seq; });
      if (it == impl.delayed_destroys.end()) continue;
      GameObject* o = resolve(it->object);
      impl.delayed_destroys.erase(it);
      if (o) destroy(o);
      continue;
    }
    auto it =
        std::find_if(impl.timers.begin(), impl.timers.end(), [&](const Timer& t) { return t.seq == d.seq; });
    if (it == impl.timers.end()) continue;
    Component* c = resolve(it->owner);
    std::string method = std::move(it->method);
    impl.timers.erase(it);
    if (!c) continue;
    if (const MethodTable::Fn* fn = types().methods(*c).find(method)) (*fn)(*c);
  }
}

// ---- Routines -------------------------------------------------------------------------------

namespace {

// After a resume: done, or note when the routine wants to go on.
void settle(RoutineEntry& r, const Clock& clock) {
  if (!r.handle) return;
  if (r.stopped || r.handle.done()) {
    r.handle.destroy();
    r.handle = {};
    return;
  }
  auto& p = r.handle.promise();
  r.resume_frame = clock.frame_count + 1;
  r.due = p.wait == Routine::promise_type::Wait::Seconds ? clock.time + std::max(0.0f, p.seconds) : 0.0;
}

// A routine that throws (a failed check under the test handler) is finished: its
// frame is destroyed and the exception goes on to the caller.
void resume_guarded(std::vector<RoutineEntry>& routines, size_t index) {
  Routine::Handle h = routines[index].handle;
  try {
    h.resume();
  } catch (...) {
    RoutineEntry& r = routines[index];
    r.handle.destroy();
    r.handle = {};
    r.running = false;
    throw;
  }
}

}  // namespace

void World::start_routine(Component& component, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  GameObject* o = EA::object(component);
  if (EA::destroyed(component) || !o || !o->active_in_hierarchy() || EA::is_template(*o)) {
    // As on the device: a routine cannot start on an inactive object.
    std::fprintf(stderr, "routine not started: %s on %s is inactive or destroyed\n", component.type_name(),
                 o ? o->path().c_str() : "(no object)");
    h.destroy();
    return;
  }
  impl_->routines.push_back({component.handle(), h, 0, 0, true, false});
  size_t index = impl_->routines.size() - 1;
  resume_guarded(impl_->routines, index);
  settle(impl_->routines[index], clock_);  // the vector may have grown: index, not reference
  impl_->routines[index].running = false;
}

void World::stop_all_routines(Component& component) {
  ComponentHandle owner = component.handle();
  for (RoutineEntry& r : impl_->routines) {
    if (!r.handle || r.stopped || !(r.owner == owner)) continue;
    if (r.running) {
      r.stopped = true;  // the resumer destroys it once resume() returns
    } else {
      r.handle.destroy();
      r.handle = {};
    }
  }
}

size_t World::running_routine_count() const {
  size_t n = 0;
  for (const RoutineEntry& r : impl_->routines) n += r.handle && !r.stopped;
  return n;
}

void World::resume_routines() {
  Impl& impl = *impl_;
  const double now = clock_.time + kTimeEpsilon;
  size_t n = impl.routines.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& r = impl.routines[i];
    if (!r.handle || r.stopped || r.running) continue;
    if (clock_.frame_count < r.resume_frame || r.due > now) continue;
    if (!resolve(r.owner)) {
      r.handle.destroy();
      r.handle = {};
      continue;
    }
    r.running = true;
    resume_guarded(impl.routines, i);
    RoutineEntry& after = impl.routines[i];
    settle(after, clock_);
    after.running = false;
  }
}

}  // namespace engine
