#pragma once
// Rigid bodies, colliders and ray casts (the engine runs Bullet underneath).
//
// A Rigidbody owns the colliders on its object and on descendants that have no
// body of their own. Colliders without a body are static; moving their transform
// moves them (spinning and rising walls). Deactivated objects leave the physics
// world and come back where they stand. Contacts are reported after each step to
// the components of the collider's object and of its body's object (enabled or
// not; never destroyed or inactive ones): trigger enter, stay (every later step
// while the pair overlaps) and exit; collision enter once when a contact begins.
// A collider or body that leaves the world (deactivated, disabled, destroyed)
// drops its overlaps silently: neither side gets an exit, and coming back inside
// a trigger enters it again.
//
// Pairs: a trigger reports with anything that has a body (kinematic ones too);
// two solids report when one of them is a dynamic body; two static colliders
// never meet. A body with several solid colliders is a compound; continuous
// collision works for bodies with one solid collider (the character's case).
//
// All calls are main-thread and may be made in any hook. Changes reach the
// simulation at the next physics step at the latest; ray casts see them at once.

#include "platform/component.h"

namespace engine {
class PhysicsSystem;
}

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody final : public Component {
  GR_COMPONENT(Rigidbody)
 public:
  ~Rigidbody() override;
  void reflect(Reflector& r) override;
  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  float mass() const { return mass_; }
  void set_mass(float kg);
  // Drag is an exponential rate per second: with drag d and nothing else acting,
  // the speed falls by the factor e^-d each second (0: none).
  float drag() const { return drag_; }
  void set_drag(float drag);
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float drag);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool on);

  // A kinematic body is held where its transform puts it and is not moved by the
  // simulation. Switching keeps the position; back to dynamic it starts at rest.
  bool is_kinematic() const { return kinematic_; }
  void set_kinematic(bool kinematic);

  // Units per second, world space.
  Vec3 velocity() const;
  void set_velocity(Vec3 v);
  Vec3 angular_velocity() const;  // radians per second
  void set_angular_velocity(Vec3 w);

  // Force (newtons, acts during the next step only: call it every step for a
  // continuous force), Acceleration (the same, mass ignored), Impulse (changes the
  // velocity at once by impulse / mass), VelocityChange (at once, mass ignored).
  // A kinematic body ignores them, and set_velocity too.
  void add_force(Vec3 force, ForceMode mode = ForceMode::Force);

  // Per-axis freezes (x, y, z), as flags. A frozen position axis keeps its
  // velocity at 0; a frozen rotation axis never turns.
  void set_freeze_rotation(bool x, bool y, bool z);
  void set_freeze_position(bool x, bool y, bool z);
  bool rotation_frozen(int axis) const { return freeze_rot_[axis]; }
  bool position_frozen(int axis) const { return freeze_pos_[axis]; }

  // Continuous collision detection, so fast bodies do not pass through thin walls.
  bool continuous() const { return continuous_; }
  void set_continuous(bool on);

  void* backend = nullptr;  // the physics world's own data

 private:
  friend class engine::PhysicsSystem;
  void changed();
  float mass_ = 1, drag_ = 0, angular_drag_ = 0.05f;
  bool use_gravity_ = true, kinematic_ = false, continuous_ = true;
  bool freeze_rot_[3] = {false, false, false};
  bool freeze_pos_[3] = {false, false, false};
  // Held until the body enters the physics world.
  Vec3 pending_velocity_{};
  Vec3 pending_angular_velocity_{};
  Vec3 pending_force_{};
};

class Collider : public Component {
 public:
  ~Collider() override;
  void reflect(Reflector& r) override;
  void awake() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  bool is_trigger() const { return trigger_; }
  void set_trigger(bool trigger);
  Vec3 center() const { return center_; }  // local offset, scaled by the transform
  void set_center(Vec3 c);
  // The body that owns this collider (nullptr: static collider).
  Rigidbody* attached_rigidbody() const;

  void* backend = nullptr;  // the physics world's own data

 protected:
  void changed();
  bool trigger_ = false;
  Vec3 center_{};
};

class BoxCollider final : public Collider {
  GR_COMPONENT(BoxCollider)
 public:
  void reflect(Reflector& r) override;
  Vec3 size() const { return size_; }  // local size, scaled by the transform
  void set_size(Vec3 s);

 private:
  Vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
  GR_COMPONENT(SphereCollider)
 public:
  void reflect(Reflector& r) override;
  float radius() const { return radius_; }  // scaled by the largest scale axis
  void set_radius(float r);

 private:
  float radius_ = 0.5f;
};

// Where a ray met a collider: world point, unit surface normal, distance from the
// origin in units.
struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;
};

namespace physics {

// First non-trigger collider hit along the ray (direction need not be unit
// length) within max_distance units; a ray that starts inside a collider does not
// hit that one. `hit` may be nullptr. False without a physics world.
bool raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit* hit);
// The world's gravity in units per second squared (default (0, -9.81, 0)); a
// scene setting, set by the scene loader.
Vec3 gravity();
void set_gravity(Vec3 g);

}  // namespace physics
