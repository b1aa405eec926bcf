// GameObject, Transform and Component members, and the handles of platform/ref.h.

#include "engine/core/drawn_motion.h"
#include "engine/core/engine_access.h"
#include "engine/core/type_registry.h"
#include "engine/core/world.h"

using engine::World;
using EA = EngineAccess;

namespace {

// Shared by all transforms, so a later change has a higher stamp whichever transform it hits. That
// lets placement_stamp take the maximum along a parent chain and still notice a change in any
// ancestor.
uint64_t g_transform_stamp = 0;

World& world_of(const GameObject& o) {
  World* w = EA::world_of(o);
  if (!w) platform_check_failed("object outside a world", o.name().c_str());
  return *w;
}

World& world_of(const Component& c) {
  GameObject* o = EA::object(c);
  if (!o) platform_check_failed("component on no object", c.type_name());
  return world_of(*o);
}

// A change made inside a physics step is step motion, drawn blended between
// steps; one made outside a step to an object a step moved is drawn at once.
inline void before_change(Transform& t) {
  // Has to run before the new value is written, because the record copies the old pose out of the
  // transform. Outside a step the entry must be nonzero: before_frame_change subtracts 1 from it
  // to index the record.
  if (engine::DrawnMotion* d = engine::DrawnMotion::recorder())
    d->before_change(t);
  else if (EA::drawn_entry(t) != 0)
    world_of(t.game_object()).drawn_motion().before_frame_change(t);
}

// Applies the TRS of `t` and of every ancestor to `v`.
Vec3 through_chain(const Transform* t, Vec3 v) {
  // Each level scales, then rotates, then moves, from the innermost outwards. With scale 2, no
  // rotation and position (5,0,0), the point (1,0,0) becomes (7,0,0).
  for (; t; t = t->parent()) v = t->local_rotation() * scale(t->local_scale(), v) + t->local_position();
  return v;
}

}  // namespace

void EngineAccess::touch(Transform& t) {
  t.version_ += 1;
  t.stamp_ = ++g_transform_stamp;
}

// ---- Handles ----------------------------------------------------------------------

ObjectRef::ObjectRef(const GameObject* object) {
  // A null object leaves the handle as its default.
  if (object) *this = EA::self(*object);
}

// ObjectRef::get, checked and ComponentHandle::get are in world.cpp, beside the
// tables they read: game code follows handles many times a frame.

ComponentHandle handle_of(const Component* component) {
  return component ? component->handle() : ComponentHandle{};
}

GameObject* TemplateRef::root() const {
  // An empty path is a valid "no template" and gives null, while a path that cannot be resolved
  // fails the check below.
  if (path.empty()) return nullptr;
  std::string error;
  GameObject* r = engine::current_world().template_root(path, error);
  if (!r) platform_check_failed("template not available", (path + ": " + error).c_str());
  return r;
}

// ---- Transform ------------------------------------------------------------------------

Vec3 Transform::position() const { return through_chain(parent(), local_position_); }

Quat Transform::rotation() const {
  Quat q = local_rotation_;
  // Ancestors multiply from the left, so the outermost rotation is applied last.
  for (const Transform* p = parent(); p; p = p->parent()) q = p->local_rotation_ * q;
  return q;
}

Vec3 Transform::lossy_scale() const {
  Vec3 s = local_scale_;
  // Scales multiply axis by axis; the rotations between the levels play no part.
  for (const Transform* p = parent(); p; p = p->parent()) s = scale(p->local_scale_, s);
  return s;
}

// Converts a world position to the parent's axes by undoing its move, rotation and scale in that
// order. With an unrotated parent at (10,0,0) and scale 2, world (14,0,0) becomes local (2,0,0).
void Transform::set_position(Vec3 p) {
  if (const Transform* par = parent()) {
    Vec3 d = par->rotation().inverse() * (p - par->position());
    Vec3 s = par->lossy_scale();
    // An axis the parent scales to 0 has no inverse; the local value becomes 0 there instead of
    // infinity or NaN.
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    p = {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
  }
  set_local_position(p);
}

void Transform::set_rotation(Quat q) {
  if (const Transform* par = parent()) q = par->rotation().inverse() * q;
  set_local_rotation(q);
}

// Setting a value a transform already has is no change: nothing downstream (a
// body's pose, a collider's bounds, a cached matrix) needs to follow it.
void Transform::set_local_position(Vec3 p) {
  if (p == local_position_) return;
  // The order matters: the drawn-motion record reads the old position here, and the stamp is
  // raised once the new one is in place.
  before_change(*this);
  local_position_ = p;
  EA::touch(*this);
}

void Transform::set_local_rotation(Quat q) {
  if (q == local_rotation_) return;
  before_change(*this);
  local_rotation_ = q;
  EA::touch(*this);
}

void Transform::set_local_scale(Vec3 s) {
  // No before_change here: the drawn-motion record holds only position and rotation, so a scale is
  // never blended.
  if (s == local_scale_) return;
  local_scale_ = s;
  EA::touch(*this);
}

Vec3 Transform::transform_point(Vec3 local) const { return through_chain(this, local); }

Transform* Transform::parent() const { return parent_; }

void Transform::set_parent(Transform* parent, bool keep_world) {
  world_of(game_object()).set_parent(*this, parent, keep_world);
}

int Transform::child_count() const { return static_cast<int>(children_.size()); }

Transform* Transform::child(int index) const {
  if (index < 0 || index >= child_count())
    platform_check_failed("child index out of range", object_ ? object_->name().c_str() : "");
  return children_[static_cast<size_t>(index)];
}

// Looks at direct children only and returns the first match in child order, active or not.
Transform* Transform::find(std::string_view child_name) const {
  for (Transform* c : children_)
    if (c->game_object().name() == child_name) return c;
  return nullptr;
}

// ---- GameObject ----------------------------------------------------------------------------

GameObject::~GameObject() = default;

// A destroyed object counts as inactive at once, whatever its stored flag says.
bool GameObject::active_in_hierarchy() const { return active_in_hierarchy_ && !destroyed_; }

void GameObject::set_active(bool active) { world_of(*this).set_active(*this, active); }

std::string GameObject::path() const {
  std::string p = "/" + name_;
  // Climbs to the root and puts each name in front, giving for example "/Root/Arm/Hand". Siblings
  // may share a name, so a path need not be unique.
  for (const Transform* t = transform_.parent(); t; t = t->parent()) p = "/" + t->game_object().name() + p;
  return p;
}

Component* GameObject::get_component(std::string_view type_name) const {
  // Compares the exact type name, so asking for a base class does not find a derived component.
  for (auto& c : components_)
    if (type_name == c->type_name()) return c.get();
  return nullptr;
}

Component* GameObject::add_component_by_type(std::string_view type_name) {
  return world_of(*this).add_component(*this, type_name);
}

// ---- Component ---------------------------------------------------------------------------------

Component::~Component() = default;

void Component::set_enabled(bool enabled) {
  // A component not yet on an object has no world to go through, so only the flag is stored.
  if (!object_) {
    enabled_ = enabled;
    return;
  }
  world_of(*this).set_enabled(*this, enabled);
}

bool Component::is_active_and_enabled() const {
  return enabled_ && !destroyed_ && object_ && object_->active_in_hierarchy();
}

Transform& Component::transform() const {
  if (!object_) platform_check_failed("component on no object", type_name());
  return object_->transform();
}

void Component::invoke(std::string_view method, float seconds) {
  world_of(*this).invoke(*this, method, seconds);
}
void Component::cancel_invoke(std::string_view method) { world_of(*this).cancel_invoke(*this, method); }
void Component::cancel_all_invokes() { world_of(*this).cancel_all_invokes(*this); }
bool Component::is_invoking(std::string_view method) const {
  return world_of(*this).is_invoking(*this, method);
}
void Component::start_routine(Routine routine) { world_of(*this).start_routine(*this, std::move(routine)); }
void Component::stop_all_routines() { world_of(*this).stop_all_routines(*this); }

bool Component::call_method(std::string_view method) {
  // A destroyed component runs nothing and reports false, the same answer as for an unknown method
  // name.
  if (destroyed_) return false;
  // The table belongs to the component's type and is built the first time that type is asked for.
  const engine::MethodTable::Fn* fn = engine::types().methods(*this).find(method);
  if (!fn) return false;
  (*fn)(*this);
  return true;
}
