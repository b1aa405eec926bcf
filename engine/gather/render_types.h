#pragma once
// Registration of the render components (Camera, Light, MeshRenderer,
// LineRenderer, TrailRenderer, ParticleSystem) so scenes can name them.

#include "platform/component.h"

namespace engine {

void register_render_types(TypeRegistry& registry);

}  // namespace engine
