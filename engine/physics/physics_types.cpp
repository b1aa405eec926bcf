/*
 * Adds the body component and both collider shapes to the caller's registry, holding no state
 * itself.
 */
#include "engine/physics/physics_types.h"

#include "platform/physics.h"

namespace engine {

void register_physics_types(TypeRegistry& registry) {
  registry.component<Rigidbody>();
  registry.component<BoxCollider>();
  registry.component<SphereCollider>();
}

}  // namespace engine
