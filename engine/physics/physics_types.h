#pragma once
// Registers the physics component types (Rigidbody, BoxCollider, SphereCollider)
// so scenes can name them. Call at start-up with engine::types().

class TypeRegistry;

namespace engine {

void register_physics_types(TypeRegistry& registry);

}  // namespace engine
