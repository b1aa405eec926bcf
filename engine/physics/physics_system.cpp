/*
 * Mirrors Rigidbody and Collider components into a Bullet world and brings the results back.
 * Enabling a component only creates an entry, linked through its backend pointer, and queues it;
 * sync later builds the bodies, then places the shapes, then sends on transforms that changed.
 * physics_step runs sync, the simulation, write_back and the contact hooks in that order.
 * Placement stamps tell a move made by game code from one made by the simulation. Entries store
 * their own slots in the lists, so a removal must keep those indices right.
 */
#include "engine/physics/physics_system.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

#include "engine/core/engine_access.h"
#include "engine/core/world.h"

namespace engine {

namespace {

float max_abs(Vec3 s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

Pose world_pose(const Transform& t) { return {t.position(), t.rotation()}; }

// The physics component types are final, so an exact type test stands in for a
// dynamic_cast: contact delivery asks for every contact's owning body.
template <class T>
T* exactly(Component* c) {
  // The exact typeid test would miss a subclass, so a type that can be derived from must not
  // compile here.
  static_assert(std::is_final_v<T>);
  return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
}
template <class T>
const T* exactly(const Component* c) {
  return exactly<T>(const_cast<Component*>(c));
}

// The nearest Rigidbody on the object or an ancestor that is not destroyed.
Rigidbody* owning_body(const GameObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    for (auto& c : t->game_object().components()) {
      if (EngineAccess::destroyed(*c)) continue;
      if (auto* rb = exactly<Rigidbody>(c.get())) return rb;
    }
  }
  return nullptr;
}

// The collider as Bullet sees it: scaled by its transform, placed in the frame
// of its body's object `body` (or in the world when `body` is nullptr).
ShapeDesc shape_of(const Collider& c, const Transform* body) {
  const Transform& t = c.transform();
  Vec3 s = t.lossy_scale();
  ShapeDesc d;
  if (auto* box = exactly<BoxCollider>(&c)) {
    d.kind = ShapeKind::Box;
    Vec3 size = scale(box->size(), s);
    // A negative scale mirrors the box but must not give negative extents: size 2 at scale -3 is
    // -6, which gives a half extent of 3.
    d.half_extents = {std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
  } else {
    // Whatever is not a box is cast to SphereCollider without a check, so a new collider type
    // needs its own branch first.
    d.kind = ShapeKind::Sphere;
    // A sphere stays a sphere, so the largest axis counts: radius 0.5 at scale (1, -3, 2) gives
    // 1.5.
    d.radius = std::fabs(static_cast<const SphereCollider&>(c).radius()) * max_abs(s);
  }
  if (body == &t) {
    // On the body's own object: exact, however the object moves.
    d.local = {scale(c.center(), s), Quat::identity()};
  } else {
    Quat q = t.rotation();
    // The centre is worked out in the world and then taken into the body's frame: for an unrotated
    // body at (10, 0, 0), a centre at (12, 1, 0) becomes (2, 1, 0).
    Vec3 centre = t.position() + q * scale(c.center(), s);
    if (body) {
      Quat inv = body->rotation().inverse();
      d.local = {inv * (centre - body->position()), inv * q};
    } else {
      d.local = {centre, q};
    }
  }
  d.trigger = c.is_trigger();
  // Contacts and ray hits hand this pointer back, which is how they find the collider again.
  d.user = const_cast<Collider*>(&c);
  return d;
}

template <class T>
void swap_remove(std::vector<T*>& list, T* item, int T::*index = &T::index) {
  // The last item fills the gap, so removal is constant time but the order changes: taking B from
  // A, B, C, D leaves A, D, C. If the item is itself last, its index must be set to -1 after the
  // copy, as here.
  int i = item->*index;
  list[i] = list.back();
  list[i]->*index = i;
  list.pop_back();
  item->*index = -1;
}

template <class T>
void push_indexed(std::vector<T*>& list, T* item, int T::*index) {
  item->*index = static_cast<int>(list.size());
  list.push_back(item);
}

}  // namespace

BodyDesc body_desc_of(const Rigidbody& rb) {
  BodyDesc d;
  d.mass = rb.mass();
  d.drag = rb.drag();
  d.angular_drag = rb.angular_drag();
  d.use_gravity = rb.use_gravity();
  d.kinematic = rb.is_kinematic();
  d.continuous = rb.continuous();
  for (int i = 0; i < 3; ++i) {
    d.freeze_rotation[i] = rb.rotation_frozen(i);
    d.freeze_position[i] = rb.position_frozen(i);
  }
  return d;
}

PhysicsSystem::PhysicsSystem() = default;

PhysicsSystem::~PhysicsSystem() {
  // Components may outlive the system: they must not reach back into it.
  for (auto* e : all_colliders_) {
    e->component->backend = nullptr;
    delete e;
  }
  for (auto* e : spare_colliders_) delete e;
  for (auto* b : all_bodies_) {
    b->component->backend = nullptr;
    delete b;
  }
}

PhysicsSystem* PhysicsSystem::of(const GameObject& object) {
  World* w = EngineAccess::world_of(object);
  return w ? w->system<PhysicsSystem>() : nullptr;
}

PhysicsSystem* PhysicsSystem::current() {
  World* w = World::current();
  return w ? w->system<PhysicsSystem>() : nullptr;
}

// --- registration ----------------------------------------------------------------

void PhysicsSystem::body_enabled(Rigidbody& rb) {
  if (rb.backend) return;
  auto* e = new BodyEntry;
  e->system = this;
  e->component = &rb;
  e->pending = true;
  rb.backend = e;
  push_indexed(all_bodies_, e, &BodyEntry::all_index);
  pending_bodies_.push_back(e);
}

void PhysicsSystem::body_disabled(Rigidbody& rb) {
  auto* e = static_cast<BodyEntry*>(rb.backend);
  if (!e) return;
  rb.backend = nullptr;
  if (e->pending) pending_bodies_.erase(std::find(pending_bodies_.begin(), pending_bodies_.end(), e));
  if (e->body) {
    // Its colliders look for a new home at the next sync: an ancestor's body,
    // the static world, or nowhere while this body is only disabled.
    for (auto* c : e->colliders) {
      c->shape = nullptr;  // removed with the body
      c->owner = nullptr;
      c->index = -1;
      if (!c->pending) {
        c->pending = true;
        pending_colliders_.push_back(c);
      }
    }
    world_.remove_body(e->body);
    swap_remove(bodies_, e);
  }
  swap_remove(all_bodies_, e, &BodyEntry::all_index);
  delete e;
  // Back in the world it starts at rest.
  rb.pending_velocity_ = {};
  rb.pending_angular_velocity_ = {};
  rb.pending_force_ = {};
}

void PhysicsSystem::body_changed(Rigidbody& rb) {
  auto* e = static_cast<BodyEntry*>(rb.backend);
  if (e && e->body) world_.set_body_desc(e->body, body_desc_of(rb));
}

void PhysicsSystem::collider_enabled(Collider& c) {
  if (c.backend) return;
  ColliderEntry* e;
  // A reused entry is reset to its defaults first, so no shape, owner or index survives from its
  // last collider.
  if (!spare_colliders_.empty()) {
    e = spare_colliders_.back();
    spare_colliders_.pop_back();
    *e = ColliderEntry{};
  } else {
    e = new ColliderEntry;
  }
  e->system = this;
  e->component = &c;
  e->pending = true;
  c.backend = e;
  push_indexed(all_colliders_, e, &ColliderEntry::all_index);
  pending_colliders_.push_back(e);
}

void PhysicsSystem::collider_disabled(Collider& c) {
  auto* e = static_cast<ColliderEntry*>(c.backend);
  if (!e) return;
  c.backend = nullptr;
  // Detaching needs the entry's owner and index, so it comes before the entry goes to the spare
  // list.
  detach_collider(e);
  if (e->pending)
    pending_colliders_.erase(std::find(pending_colliders_.begin(), pending_colliders_.end(), e));
  swap_remove(all_colliders_, e, &ColliderEntry::all_index);
  spare_colliders_.push_back(e);
}

void PhysicsSystem::collider_changed(Collider& c) {
  auto* e = static_cast<ColliderEntry*>(c.backend);
  // No shape yet means the collider still waits to be placed or for its body; placement will read
  // the new values.
  if (!e || !e->shape) return;
  if (e->owner) {
    world_.resize_shape(e->shape, shape_of(c, e->owner->transform));
  } else {
    world_.resize_shape(e->shape, shape_of(c, nullptr));
  }
}

void PhysicsSystem::collider_retyped(Collider& c) {
  auto* e = static_cast<ColliderEntry*>(c.backend);
  // An entry already queued will be placed with the new flag; queueing it twice would place it
  // twice.
  if (!e || e->pending) return;
  detach_collider(e);
  e->pending = true;
  pending_colliders_.push_back(e);
}

// Takes the collider's shape out of Bullet; the entry stays.
void PhysicsSystem::detach_collider(ColliderEntry* e) {
  if (e->shape) {
    world_.remove_shape(e->shape);
    e->shape = nullptr;
    // The index refers to the owner's collider list or, without an owner, to statics_, so owner
    // may be cleared only after the removal.
    if (e->owner) {
      swap_remove(e->owner->colliders, e);
    } else {
      remove_static_slot(e);
    }
  }
  e->owner = nullptr;
}

void PhysicsSystem::realize_body(BodyEntry* e) {
  Rigidbody& rb = *e->component;
  GameObject& o = rb.game_object();
  e->transform = &o.transform();
  e->body = world_.add_body(body_desc_of(rb), world_pose(o.transform()));
  world_.set_body_user(e->body, e);
  // Taken with the pose just sent, so push_transforms later in the same sync does not count the
  // body as moved.
  e->stamp = EngineAccess::placement_stamp(o.transform());
  push_indexed(bodies_, e, &BodyEntry::index);
  if (!rb.is_kinematic()) {
    world_.set_velocity(e->body, rb.pending_velocity_);
    world_.set_angular_velocity(e->body, rb.pending_angular_velocity_);
    world_.add_force(e->body, rb.pending_force_);
  }
  rb.pending_velocity_ = {};
  rb.pending_angular_velocity_ = {};
  rb.pending_force_ = {};

  // Colliders below that now belong to this body move over at this sync.
  std::vector<Transform*> stack{&o.transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject& child = t->game_object();
    // A lower object with its own Rigidbody keeps its whole subtree; the starting object is this
    // body's and must not be skipped.
    if (&child != &o && child.get_component<Rigidbody>()) continue;
    for (auto& comp : child.components()) {
      auto* c = dynamic_cast<Collider*>(comp.get());
      if (!c || !c->backend) continue;
      auto* ce = static_cast<ColliderEntry*>(c->backend);
      if (ce->owner == e) continue;
      // The collider may still sit in the static world or under a body higher up, so its old shape
      // leaves first; the collider loop of sync, which runs after the bodies, places it again.
      detach_collider(ce);
      if (!ce->pending) {
        ce->pending = true;
        pending_colliders_.push_back(ce);
      }
    }
    for (int i = t->child_count() - 1; i >= 0; --i) stack.push_back(t->child(i));
  }
}

void PhysicsSystem::place_collider(ColliderEntry* e) {
  Collider& c = *e->component;
  Rigidbody* rb = owning_body(c.game_object());
  if (rb) {
    auto* be = static_cast<BodyEntry*>(rb->backend);
    // The entry is left without a shape and out of the queue; realize_body finds it by walking the
    // hierarchy and queues it again once the body exists.
    if (!be || !be->body) return;  // its body is disabled: wait for it
    e->shape = world_.add_body_shape(be->body, shape_of(c, be->transform));
    e->owner = be;
    push_indexed(be->colliders, e, &ColliderEntry::index);
  } else {
    e->shape = world_.add_static(shape_of(c, nullptr));
    e->owner = nullptr;
    add_static_slot(e);
  }
  e->stamp = EngineAccess::placement_stamp(c.transform());
}

void PhysicsSystem::add_static_slot(ColliderEntry* e) {
  const Transform& t = e->component->transform();
  const Transform* parent = t.parent();
  e->index = static_cast<int>(statics_.size());
  // Remembers the transform's version and the parent's stamp, against which push_transforms checks
  // for movement; without a parent the stamp is 0.
  statics_.push_back({e, &t, parent, t.version(), parent ? EngineAccess::placement_stamp(*parent) : 0});
}

void PhysicsSystem::remove_static_slot(ColliderEntry* e) {
  int i = e->index;
  statics_[i] = statics_.back();
  // The moved slot's entry learns its new place before the removed entry gets -1; the other way
  // round, removing the last slot would leave a stale index.
  statics_[i].entry->index = i;
  statics_.pop_back();
  e->index = -1;
}

// --- the step ----------------------------------------------------------------------

void PhysicsSystem::sync() {
  // Bodies first, so their colliders find them. No hook runs in here, so the
  // lists change only by what realize_body adds.
  for (size_t i = 0; i < pending_bodies_.size(); ++i) {
    pending_bodies_[i]->pending = false;
    realize_body(pending_bodies_[i]);
  }
  pending_bodies_.clear();
  for (size_t i = 0; i < pending_colliders_.size(); ++i) {
    pending_colliders_[i]->pending = false;
    place_collider(pending_colliders_[i]);
  }
  pending_colliders_.clear();
  push_transforms();
}

// Shapes of a body whose object (or a collider's object below it) changed.
void PhysicsSystem::refresh_owned(BodyEntry* e) {
  for (auto* c : e->colliders) {
    world_.resize_shape(c->shape, shape_of(*c->component, e->transform));
    c->stamp = EngineAccess::placement_stamp(c->component->transform());
  }
}

void PhysicsSystem::push_transforms() {
  for (auto* e : bodies_) {
    const Transform& t = *e->transform;
    uint64_t s = EngineAccess::placement_stamp(t);
    bool moved = s != e->stamp;
    if (moved) {
      world_.set_body_pose(e->body, world_pose(t));
      e->stamp = s;
    }
    // The pose sent above carries no scale, so a changed body has its shapes computed anew as
    // well.
    bool inner = moved;
    for (auto* c : e->colliders)
      if (EngineAccess::placement_stamp(c->component->transform()) != c->stamp) inner = true;
    if (inner) refresh_owned(e);
  }
  const Transform* last_parent = nullptr;
  uint64_t last_parent_stamp = 0;
  for (StaticSlot& s : statics_) {
    uint64_t ps = 0;
    if (s.parent) {
      if (s.parent != last_parent) {
        last_parent = s.parent;
        last_parent_stamp = EngineAccess::placement_stamp(*s.parent);
      }
      ps = last_parent_stamp;
    }
    if (s.transform->version() == s.version && ps == s.parent_stamp) continue;
    s.version = s.transform->version();
    s.parent = s.transform->parent();
    s.parent_stamp = s.parent ? EngineAccess::placement_stamp(*s.parent) : 0;
    world_.resize_shape(s.entry->shape, shape_of(*s.entry->component, nullptr));
  }
}

void PhysicsSystem::write_back() {
  for (PhysicsBody* b : world_.moved_bodies()) {
    auto* e = static_cast<BodyEntry*>(world_.body_user(b));
    Transform& t = *e->transform;
    Pose p = world_.body_pose(b);
    t.set_position(p.position);
    if (world_.rotated(b)) t.set_rotation(p.rotation);
    // Stamped after the writes; with the old stamp the next sync would take the simulation's own
    // movement for a move by game code and send the pose back to Bullet.
    e->stamp = EngineAccess::placement_stamp(t);
    // Moving the body's object can change the stamps of colliders below it too, though their place
    // within the body is the same.
    for (auto* c : e->colliders) c->stamp = EngineAccess::placement_stamp(c->component->transform());
  }
}

void PhysicsSystem::physics_step(World& world, float dt) {
  (void)world;
  // sync comes first, so the step sees what the game changed; hooks come last, so they find
  // transforms already at their new poses.
  sync();
  world_.step(dt);
  write_back();
  deliver_contacts();
}

namespace {

void call(Component& comp, ContactEvent::Kind kind, const Contact& other) {
  switch (kind) {
    case ContactEvent::Kind::TriggerEnter:
      comp.on_trigger_enter(other);
      break;
    case ContactEvent::Kind::TriggerStay:
      comp.on_trigger_stay(other);
      break;
    case ContactEvent::Kind::TriggerExit:
      comp.on_trigger_exit(other);
      break;
    // Collisions are reported on entry only, while triggers also report staying and leaving.
    case ContactEvent::Kind::CollisionEnter:
      comp.on_collision_enter(other);
      break;
  }
}

bool reachable(const GameObject& o) { return !o.destroyed() && o.active_in_hierarchy(); }

// `scratch` holds the object's components as they were when the contact
// arrived: hooks may add or destroy components (a destroyed one leaves the
// object's list at once but lives until the end of the frame).
void call_all(GameObject& o, ContactEvent::Kind kind, const Contact& other,
              std::vector<Component*>& scratch) {
  scratch.clear();
  for (auto& c : o.components()) scratch.push_back(c.get());
  for (Component* comp : scratch) {
    // Checked before each call, since a hook may destroy or deactivate the object; its remaining
    // components then hear nothing.
    if (!reachable(o)) return;
    if (!EngineAccess::destroyed(*comp)) call(*comp, kind, other);
  }
}

void deliver(Collider& self, Collider& other, ContactEvent::Kind kind, std::vector<Component*>& scratch) {
  GameObject& o = self.game_object();
  if (!reachable(o)) return;
  GameObject& other_object = other.game_object();
  Contact c{&other, &other_object, other_object.tag()};
  call_all(o, kind, c, scratch);
  // Looked up after the collider's own object was told, so a body destroyed in those hooks is
  // passed over. When the body sits on that same object, its components have already been called.
  Rigidbody* rb = owning_body(o);
  if (rb && &rb->game_object() != &o && reachable(rb->game_object()))
    call_all(rb->game_object(), kind, c, scratch);
}

}  // namespace

void PhysicsSystem::deliver_contacts() {
  // Hooks may change the world (create, destroy, move, deactivate): the event list
  // belongs to Bullet's last step and is not touched until the next one.
  const auto& events = world_.events();
  for (size_t i = 0; i < events.size(); ++i) {
    ContactEvent ev = events[i];
    auto* a = static_cast<Collider*>(ev.user_a);
    auto* b = static_cast<Collider*>(ev.user_b);
    deliver(*a, *b, ev.kind, scratch_);
    deliver(*b, *a, ev.kind, scratch_);
  }
}

bool PhysicsSystem::raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit* hit) {
  // Puts created, moved or resized objects into Bullet first, so a ray cast between steps meets
  // the current scene.
  sync();
  RayHitInfo info;
  if (!world_.raycast(origin, direction, max_distance, &info)) return false;
  if (hit) {
    auto* c = static_cast<Collider*>(info.user);
    hit->collider = c;
    hit->object = &c->game_object();
    hit->point = info.point;
    hit->normal = info.normal;
    hit->distance = info.distance;
  }
  return true;
}

}  // namespace engine
