// Rigidbody, colliders and the physics:: calls of platform/physics.h. The
// components keep their own settings; the physics system (found through the
// object's world) mirrors them into Bullet.

#include <cmath>

#include "engine/core/engine_access.h"
#include "engine/physics/physics_system.h"
#include "platform/physics.h"

using engine::BodyEntry;
using engine::ColliderEntry;
using engine::PhysicsSystem;

namespace {

// Null both when the component is not registered and when its entry still waits for the next sync.
// The callers below then fall back to the pending_ fields.
engine::PhysicsBody* bullet_body(const Rigidbody& rb) {
  auto* e = static_cast<BodyEntry*>(rb.backend);
  return e ? e->body : nullptr;
}

PhysicsSystem* system_of(const Component& c) {
  GameObject* o = EngineAccess::object(c);
  return o ? PhysicsSystem::of(*o) : nullptr;
}

Vec3 without_frozen(const Rigidbody& rb, Vec3 v, bool rotation) {
  bool f[3];
  for (int i = 0; i < 3; ++i) f[i] = rotation ? rb.rotation_frozen(i) : rb.position_frozen(i);
  // With only y frozen, (1, 2, 3) becomes (1, 0, 3). Used for values stored before there is a
  // Bullet body.
  return {f[0] ? 0.f : v.x, f[1] ? 0.f : v.y, f[2] ? 0.f : v.z};
}

// Reflects a value through a getter and a setter, so that scene files and copies
// reach a live body as well as the field.
template <class T, class Get, class Set>
void reflect_property(Reflector& r, const char* name, Get get, Set set) {
  T v = get();
  T before = v;
  r.value(name, v);
  // The setter runs only if the reflector changed the value, so one that merely reads it leaves a
  // live body alone.
  if (!(v == before)) set(v);
}

// A collider's value: through its setter while the collider is in a physics world
// (the setter reaches the shape); as the field itself while it is in none (a
// template, a copy being made, a collider on an inactive object), where the setter
// would only store it. So a copy of a template takes it straight from the field.
template <class T, class Set>
void reflect_collider_value(Reflector& r, const char* name, T& field, const void* backend, Set set) {
  if (!backend) {
    r.value(name, field);
    return;
  }
  reflect_property<T>(
      r, name, [&] { return field; }, set);
}

// Read and written only while there is no current physics system; otherwise gravity lives in the
// Bullet world.
Vec3 gravity_without_world{0, -9.81f, 0};

}  // namespace

// --- Rigidbody ---------------------------------------------------------------------

Rigidbody::~Rigidbody() {
  // A system that is destroyed first clears backend, so this does not reach a dead one.
  if (auto* e = static_cast<BodyEntry*>(backend)) e->system->body_disabled(*this);
}

void Rigidbody::reflect(Reflector& r) {
  reflect_property<float>(
      r, "mass", [&] { return mass_; }, [&](float v) { set_mass(v); });
  reflect_property<float>(
      r, "drag", [&] { return drag_; }, [&](float v) { set_drag(v); });
  reflect_property<float>(
      r, "angular_drag", [&] { return angular_drag_; }, [&](float v) { set_angular_drag(v); });
  reflect_property<bool>(
      r, "use_gravity", [&] { return use_gravity_; }, [&](bool v) { set_use_gravity(v); });
  reflect_property<bool>(
      r, "kinematic", [&] { return kinematic_; }, [&](bool v) { set_kinematic(v); });
  reflect_property<bool>(
      r, "continuous", [&] { return continuous_; }, [&](bool v) { set_continuous(v); });
  static const char* const kPos[3] = {"freeze_position_x", "freeze_position_y", "freeze_position_z"};
  static const char* const kRot[3] = {"freeze_rotation_x", "freeze_rotation_y", "freeze_rotation_z"};
  // The public setters take all three axes at once, so each flag is written directly and changed()
  // passes it on.
  for (int i = 0; i < 3; ++i) {
    reflect_property<bool>(
        r, kPos[i], [&] { return freeze_pos_[i]; },
        [&](bool v) {
          freeze_pos_[i] = v;
          changed();
        });
  }
  for (int i = 0; i < 3; ++i) {
    reflect_property<bool>(
        r, kRot[i], [&] { return freeze_rot_[i]; },
        [&](bool v) {
          freeze_rot_[i] = v;
          changed();
        });
  }
  // Velocities must come after the kinematic and freeze flags: set_kinematic clears the pending
  // velocities, set_velocity ignores a kinematic body, and without_frozen uses the freeze flags.
  // Read earlier, a stored velocity could be lost or keep a frozen axis.
  reflect_property<Vec3>(
      r, "velocity", [&] { return velocity(); }, [&](Vec3 v) { set_velocity(v); });
  reflect_property<Vec3>(
      r, "angular_velocity", [&] { return angular_velocity(); }, [&](Vec3 v) { set_angular_velocity(v); });
}

void Rigidbody::awake() {}

void Rigidbody::on_enable() {
  if (auto* s = system_of(*this)) s->body_enabled(*this);
}

void Rigidbody::on_disable() {
  // Goes through the entry rather than the object's world, so it reaches the system that
  // registered the component. body_disabled clears backend, so a later on_destroy or destructor
  // does nothing.
  if (auto* e = static_cast<BodyEntry*>(backend)) e->system->body_disabled(*this);
}

void Rigidbody::on_destroy() { on_disable(); }

void Rigidbody::changed() {
  // Before the body is registered there is nothing to tell: realize_body reads all settings when
  // it builds the Bullet body.
  if (auto* e = static_cast<BodyEntry*>(backend)) e->system->body_changed(*this);
}

void Rigidbody::set_mass(float kg) {
  mass_ = kg;
  changed();
}

void Rigidbody::set_drag(float drag) {
  drag_ = drag;
  changed();
}

void Rigidbody::set_angular_drag(float drag) {
  angular_drag_ = drag;
  changed();
}

void Rigidbody::set_use_gravity(bool on) {
  use_gravity_ = on;
  changed();
}

void Rigidbody::set_kinematic(bool kinematic) {
  // Without this return, setting the same value again would wipe the velocity and force gathered
  // so far.
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  pending_velocity_ = {};
  pending_angular_velocity_ = {};
  pending_force_ = {};
  changed();
}

void Rigidbody::set_continuous(bool on) {
  continuous_ = on;
  changed();
}

void Rigidbody::set_freeze_rotation(bool x, bool y, bool z) {
  freeze_rot_[0] = x;
  freeze_rot_[1] = y;
  freeze_rot_[2] = z;
  changed();
}

void Rigidbody::set_freeze_position(bool x, bool y, bool z) {
  freeze_pos_[0] = x;
  freeze_pos_[1] = y;
  freeze_pos_[2] = z;
  changed();
}

Vec3 Rigidbody::velocity() const {
  // A live body's velocity is Bullet's; the pending field counts only until the body is built,
  // when realize_body hands it over and clears it.
  if (auto* b = bullet_body(*this)) return static_cast<BodyEntry*>(backend)->system->bullet().velocity(b);
  return pending_velocity_;
}

void Rigidbody::set_velocity(Vec3 v) {
  if (kinematic_) return;
  if (auto* b = bullet_body(*this)) {
    static_cast<BodyEntry*>(backend)->system->bullet().set_velocity(b, v);
  } else {
    pending_velocity_ = without_frozen(*this, v, false);
  }
}

Vec3 Rigidbody::angular_velocity() const {
  if (auto* b = bullet_body(*this))
    return static_cast<BodyEntry*>(backend)->system->bullet().angular_velocity(b);
  return pending_angular_velocity_;
}

void Rigidbody::set_angular_velocity(Vec3 w) {
  if (kinematic_) return;
  if (auto* b = bullet_body(*this)) {
    static_cast<BodyEntry*>(backend)->system->bullet().set_angular_velocity(b, w);
  } else {
    pending_angular_velocity_ = without_frozen(*this, w, true);
  }
}

void Rigidbody::add_force(Vec3 force, ForceMode mode) {
  if (kinematic_) return;
  // Keeps the division for Impulse finite when the mass is zero or negative.
  float m = std::max(mass_, 1e-4f);
  auto* b = bullet_body(*this);
  engine::PhysicsWorld* w = b ? &static_cast<BodyEntry*>(backend)->system->bullet() : nullptr;
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
      // Force is what reaches Bullet, so an acceleration of 5 on mass 2 becomes a force of 10.
      // Without a body the forces add up until realize_body applies the sum.
      Vec3 f = mode == ForceMode::Force ? force : force * m;
      if (w)
        w->add_force(b, f);
      else
        pending_force_ += f;
      break;
    }
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      // Impulse 10 on mass 2 is a velocity change of 5. A live body gets it back as an impulse, 5
      // * 2 = 10; a waiting one adds the 5 to its pending velocity, less frozen axes.
      Vec3 dv = mode == ForceMode::Impulse ? force / m : force;
      if (w)
        w->add_impulse(b, dv * m);
      else
        pending_velocity_ = without_frozen(*this, pending_velocity_ + dv, false);
      break;
    }
  }
}

// --- Colliders ---------------------------------------------------------------------

Collider::~Collider() {
  if (auto* e = static_cast<ColliderEntry*>(backend)) e->system->collider_disabled(*this);
}

void Collider::reflect(Reflector& r) {
  reflect_collider_value(r, "is_trigger", trigger_, backend, [&](bool v) { set_trigger(v); });
  reflect_collider_value(r, "center", center_, backend, [&](Vec3 v) { set_center(v); });
}

void Collider::awake() {}

void Collider::on_enable() {
  if (auto* s = system_of(*this)) s->collider_enabled(*this);
}

void Collider::on_disable() {
  if (auto* e = static_cast<ColliderEntry*>(backend)) e->system->collider_disabled(*this);
}

void Collider::on_destroy() { on_disable(); }

void Collider::changed() {
  if (auto* e = static_cast<ColliderEntry*>(backend)) e->system->collider_changed(*this);
}

void Collider::set_trigger(bool trigger) {
  if (trigger == trigger_) return;
  trigger_ = trigger;
  // A new trigger flag takes the shape out of Bullet until the next sync puts it back, whereas the
  // other setters adjust the shape in place.
  if (auto* e = static_cast<ColliderEntry*>(backend)) e->system->collider_retyped(*this);
}

void Collider::set_center(Vec3 c) {
  center_ = c;
  changed();
}

Rigidbody* Collider::attached_rigidbody() const {
  // The body that holds the shape is known once the collider is placed. Otherwise, as on an
  // inactive object or before the sync, the nearest live Rigidbody upwards is searched for,
  // starting with the collider's own object.
  if (auto* e = static_cast<ColliderEntry*>(backend); e && e->owner) return e->owner->component;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    for (auto& c : t->game_object().components()) {
      if (EngineAccess::destroyed(*c)) continue;
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) return rb;
    }
  }
  return nullptr;
}

void BoxCollider::reflect(Reflector& r) {
  Collider::reflect(r);
  reflect_collider_value(r, "size", size_, backend, [&](Vec3 v) { set_size(v); });
}

void BoxCollider::set_size(Vec3 s) {
  size_ = s;
  changed();
}

void SphereCollider::reflect(Reflector& r) {
  Collider::reflect(r);
  reflect_collider_value(r, "radius", radius_, backend, [&](float v) { set_radius(v); });
}

void SphereCollider::set_radius(float r) {
  // Kept unscaled; shape_of applies the transform's scale.
  radius_ = r;
  changed();
}

// --- physics:: -----------------------------------------------------------------------

namespace physics {

bool raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit* hit) {
  PhysicsSystem* s = PhysicsSystem::current();
  // Without a current system there is no hit, and the caller's RaycastHit is left untouched.
  return s && s->raycast(origin, direction, max_distance, hit);
}

Vec3 gravity() {
  PhysicsSystem* s = PhysicsSystem::current();
  return s ? s->bullet().gravity() : gravity_without_world;
}

void set_gravity(Vec3 g) {
  if (PhysicsSystem* s = PhysicsSystem::current())
    s->bullet().set_gravity(g);
  else
    gravity_without_world = g;
}

}  // namespace physics
