#pragma once
// The physics system: Rigidbody and collider components on one side, the Bullet
// world (physics_world.h) on the other.
//
// Add one to a World (world.add_system) before objects with physics components
// are created; it must outlive its registration. Each physics step (frame phase 4,
// after every fixed_update) it
//   1. brings Bullet up to date: bodies and colliders enabled since the last step,
//      transforms that changed (a body set by its transform is teleported: no sweep,
//      velocity kept; a moved static collider is moved and its bounds refreshed;
//      a scale change resizes the shapes at once),
//   2. steps Bullet by the step's length,
//   3. writes the poses of moving dynamic bodies back to their transforms,
//   4. delivers contact hooks: trigger enter, stay (each later step while the pair
//      overlaps) and exit; collision enter once when a contact begins. A hook goes
//      to every component (enabled or not) of the collider's object and of its
//      body's object, never to a destroyed or inactive object.
//
// Colliders and bodies that leave the world (deactivated, disabled or destroyed)
// drop their overlaps silently: no exit is reported to either side, and an object
// that comes back inside a trigger enters it again.
//
// Ownership: a collider belongs to the nearest Rigidbody on its object or an
// ancestor (a compound when the body has several solid colliders); without one it
// is static. A collider whose body is disabled stays out of the world until the
// body is enabled again. Template trees get no hooks and so never enter the world.

#include <cstdint>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/physics/physics_world.h"
#include "platform/physics.h"

namespace engine {

class PhysicsSystem;
struct ColliderEntry;

// What a Rigidbody's `backend` points at while the body is enabled.
struct BodyEntry {
  PhysicsSystem* system = nullptr;
  Rigidbody* component = nullptr;
  Transform* transform = nullptr;  // the component's object's
  PhysicsBody* body = nullptr;     // nullptr until the next sync puts it into Bullet
  uint64_t stamp = 0;              // placement stamp last pushed or written back
  bool pending = false;
  int index = -1;      // in PhysicsSystem::bodies_ once in Bullet
  int all_index = -1;  // in PhysicsSystem::all_bodies_
  std::vector<ColliderEntry*> colliders;
};

// What a Collider's `backend` points at while it is enabled on an active object.
struct ColliderEntry {
  PhysicsSystem* system = nullptr;
  Collider* component = nullptr;
  PhysicsShape* shape = nullptr;  // nullptr while pending, or while its body is disabled
  BodyEntry* owner = nullptr;
  uint64_t stamp = 0;
  bool pending = false;
  int index = -1;      // in statics_ or in owner->colliders
  int all_index = -1;  // in PhysicsSystem::all_colliders_
};

class PhysicsSystem : public WorldSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  // The system of the world that owns `object`, or of the current world.
  static PhysicsSystem* of(const GameObject& object);
  static PhysicsSystem* current();

  void physics_step(World& world, float dt) override;

  // Brings Bullet up to date with the scene (step 1 above). Ray casts call it, so
  // they see objects created and moved earlier in the frame.
  void sync();

  PhysicsWorld& bullet() { return world_; }

  // Called by the components (physics_components.cpp).
  void body_enabled(Rigidbody& rb);
  void body_disabled(Rigidbody& rb);
  void body_changed(Rigidbody& rb);  // mass, drag, gravity, kinematic, freezes, continuous
  void collider_enabled(Collider& c);
  void collider_disabled(Collider& c);
  void collider_changed(Collider& c);  // centre, size, radius
  void collider_retyped(Collider& c);  // trigger flag

  bool raycast(Vec3 origin, Vec3 direction, float max_distance, RaycastHit* hit);

 private:
  void realize_body(BodyEntry* e);
  void place_collider(ColliderEntry* e);
  void detach_collider(ColliderEntry* e);
  void refresh_owned(BodyEntry* e);
  void push_transforms();
  void write_back();
  void deliver_contacts();

  // Static colliders in a flat list for the per-step look for moved ones: most
  // share a parent with their neighbours (the cubes of a wall), whose chain is
  // then read once.
  struct StaticSlot {
    ColliderEntry* entry;
    const Transform* transform;
    const Transform* parent;  // as last seen; a new parent changes the version
    uint32_t version;         // of `transform` itself
    uint64_t parent_stamp;    // placement stamp of the parent's chain (0: a root)
  };
  void add_static_slot(ColliderEntry* e);
  void remove_static_slot(ColliderEntry* e);

  PhysicsWorld world_;
  std::vector<BodyEntry*> all_bodies_;         // every enabled body
  std::vector<ColliderEntry*> all_colliders_;  // every enabled collider
  // Entries of colliders that were disabled, for the next ones enabled: clearing
  // a level and building the next disables and enables hundreds.
  std::vector<ColliderEntry*> spare_colliders_;
  std::vector<BodyEntry*> bodies_;  // those in Bullet
  std::vector<StaticSlot> statics_;
  std::vector<BodyEntry*> pending_bodies_;
  std::vector<ColliderEntry*> pending_colliders_;
  std::vector<Component*> scratch_;  // receivers of one contact
};

// The Bullet body description of a component's settings.
BodyDesc body_desc_of(const Rigidbody& rb);

}  // namespace engine
