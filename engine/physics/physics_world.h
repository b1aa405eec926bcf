#pragma once
// The Bullet world underneath the physics components. It knows bodies, shapes,
// steps, touching pairs and ray casts, and nothing of scenes: the physics system
// (physics_system.h) maps game objects and their components onto it.
//
// Everything here is main-thread and is called outside Bullet's own step (contact
// reports are produced after the step, so callers may change the world while they
// deliver them). Units: world units, seconds, kilograms, radians per second.
//
// Shapes carry a `user` pointer (the Collider component) and a serial id. A body
// with exactly one solid shape uses that shape directly (Bullet's continuous
// collision only sweeps convex shapes); a body with several uses a compound and
// has no continuous collision.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math.h"

class btCollisionShape;

namespace engine {

struct Pose {
  Vec3 position{};
  Quat rotation{};
};

enum class ShapeKind { Box, Sphere };

// A shape as placed: half extents (Box) or radius (Sphere) in world units, already
// scaled; `local` places it in its body's frame (the body's object, unscaled), or
// in the world for a static shape.
struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  Vec3 half_extents{0.5f, 0.5f, 0.5f};
  float radius = 0.5f;
  Pose local{};
  bool trigger = false;
  void* user = nullptr;
};

struct BodyDesc {
  float mass = 1;  // kilograms; clamped to at least 1e-4
  float drag = 0;  // exponential linear damping rate per second (0: none)
  float angular_drag = 0.05f;
  bool use_gravity = true;
  bool kinematic = false;
  bool continuous = true;  // continuous collision when the body has one solid shape
  bool freeze_rotation[3] = {false, false, false};
  bool freeze_position[3] = {false, false, false};
};

struct PhysicsShape;
struct PhysicsBody;

// A change in the touching state of two shapes, reported after a step. For a
// trigger pair (either shape a trigger) Enter, Stay (every later step while they
// touch) and Exit; for a solid pair only Enter. Shapes removed from the world drop
// their pairs without an Exit.
struct ContactEvent {
  enum class Kind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
  Kind kind;
  void* user_a;
  void* user_b;
};

struct RayHitInfo {
  void* user = nullptr;  // the hit shape's user pointer
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void set_gravity(Vec3 g);
  Vec3 gravity() const { return gravity_; }

  // Static shapes: not moved by the simulation, moved by set_static_pose.
  PhysicsShape* add_static(const ShapeDesc& desc);
  void set_static_pose(PhysicsShape* shape, const Pose& world);
  void remove_shape(PhysicsShape* shape);  // static or body shape; drops its pairs

  // Bodies. A body enters the world at `pose` with no shapes; attach them with
  // set_body_shapes.
  PhysicsBody* add_body(const BodyDesc& desc, const Pose& pose);
  void remove_body(PhysicsBody* body);  // also removes its shapes
  // Attaches a shape (solid or trigger) to a body; the body keeps its place and
  // velocity. Remove it with remove_shape.
  PhysicsShape* add_body_shape(PhysicsBody* body, const ShapeDesc& desc);
  // Changes a shape's size in place (after a scale change) and its local pose;
  // nothing happens when both are unchanged. Trigger flag and user are kept.
  void resize_shape(PhysicsShape* shape, const ShapeDesc& desc);

  void set_body_desc(PhysicsBody* body, const BodyDesc& desc);  // mass, drag, flags
  const BodyDesc& body_desc(const PhysicsBody* body) const;
  // Teleport: the body is placed at `pose` (the pose of its object) with its
  // velocity unchanged and no sweep from the old place.
  void set_body_pose(PhysicsBody* body, const Pose& pose);
  Pose body_pose(const PhysicsBody* body) const;

  Vec3 velocity(const PhysicsBody* body) const;
  void set_velocity(PhysicsBody* body, Vec3 v);  // frozen axes stay 0
  Vec3 angular_velocity(const PhysicsBody* body) const;
  void set_angular_velocity(PhysicsBody* body, Vec3 w);
  void add_force(PhysicsBody* body, Vec3 f);    // for the next step only
  void add_impulse(PhysicsBody* body, Vec3 j);  // changes the velocity now

  // One step of `dt` seconds, then the contact events of that step.
  void step(float dt);
  const std::vector<ContactEvent>& events() const { return events_; }

  // The dynamic bodies that the last step moved (their poses are body_pose).
  const std::vector<PhysicsBody*>& moved_bodies() const;
  bool rotated(const PhysicsBody* body) const;  // by the last step
  void set_body_user(PhysicsBody* body, void* user);
  void* body_user(const PhysicsBody* body) const;

  // First non-trigger shape hit along the ray within max_distance.
  bool raycast(Vec3 origin, Vec3 direction, float max_distance, RayHitInfo* hit) const;

  int body_count() const { return static_cast<int>(bodies_.size()); }
  int shape_count() const { return shape_count_; }

  struct Bullet;  // Bullet's objects, in the .cpp

 private:
  void add_pair(PhysicsShape* a, PhysicsShape* b);
  void collect_pairs();
  void add_swept_pairs();
  void forget_pairs_of(const PhysicsShape* shape);
  void reinsert_body(PhysicsBody* body);
  void update_proxies(PhysicsBody* body);
  void update_static_bounds(PhysicsShape* shape, bool force);
  void destroy_shape(PhysicsShape* shape);

  std::unique_ptr<Bullet> bt_;
  Vec3 gravity_{0, -9.81f, 0};
  std::vector<PhysicsBody*> bodies_;
  std::vector<PhysicsBody*> moved_;
  int shape_count_ = 0;
  uint32_t next_shape_id_ = 1;

  struct Pair {
    uint64_t key;  // lower id in the high half
    PhysicsShape* a;
    PhysicsShape* b;
    bool operator<(const Pair& o) const { return key < o.key; }
  };
  std::vector<Pair> pairs_, previous_;
  std::vector<PhysicsShape*> swept_;  // scratch of add_swept_pairs
  std::vector<ContactEvent> events_;
};

}  // namespace engine
