/*
 * Enters the camera, light and drawable component types into the caller's registry, one call per
 * type, keeping no state itself.
 */
#include "engine/render/render_types.h"

#include "platform/render.h"

namespace engine {

void register_render_types(TypeRegistry& registry) {
  registry.component<Camera>();
  registry.component<Light>();
  registry.component<MeshRenderer>();
  registry.component<LineRenderer>();
  registry.component<TrailRenderer>();
  registry.component<ParticleSystem>();
}

}  // namespace engine
